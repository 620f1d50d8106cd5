#pragma once
// Second class of the chain: node effects, geometric helpers, the global touch switch
// (persisted as "touchState") and scene switching with a 0.5 s fade.
#include <string>

#include "engine/core/Math.h"
#include "game/toolkit/Music.h"
#include "game/toolkit/loadBanner.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

namespace game {

class PixelCollision;

class Animations : public loadBanner {
 public:
  void enableSceneTouch();
  void disableSceneTouch();
  bool isSceneTouchEnable();

  void runScene(engine::Scene* scene);          // replaces the running scene, 0.5 s fade
  void runWithInterScene(engine::Scene* scene);  // exactly runScene

  void changeTexture(engine::Sprite* sprite, std::string name);
  void shakeNode(engine::Node* node, float dx, float dy, float duration);
  void shakeNodeRandom(engine::Node* node, float dx, float dy, float duration);
  void shakeNodeEase(engine::Node* node, float dx, float dy, float duration);
  void scaleUpDown(engine::Node* node, float duration, float a, float b);
  engine::Rect getChildRect(engine::Node* parent, engine::Node* child);
  void iMover(float range, engine::Node* eye, engine::Vec2 rest, engine::Vec2 target);
  void reSetNode(engine::Node* node);
  void eyeBlink(engine::Node* node, float t);
  void removeNodeFromScreen(engine::Node* node, float t);
  bool checkCollosion(engine::Sprite* a, engine::Sprite* b);
  int getQuardent(engine::Vec2 p, engine::Vec2 q);
  float getAngle(engine::Vec2 p);
  void randomSparkle(engine::Sprite* sprite);
  void playRandomExpression(engine::Node* layer);
  void playAnimation(engine::Node* node, int count, const char* prefix, float delay, unsigned times,
                     bool reversed);
  // Blur shaders do not exist in our renderer: both only log that they were asked for.
  void initGLProgram(engine::Node* node);
  void makeNodeBlur(engine::Node* node, float radius);

  // Pixel tests on top of PixelCollision.
  bool isPixelTransparentAtLocation(engine::Vec2 point, engine::Sprite* sprite);
  engine::Vec2 randomPoint(engine::Sprite* sprite);
  void randomSparkleOnSprite(engine::Sprite* sparkle, engine::Sprite* host);

 protected:
  Animations();  // writes "touchState" = true

  Music sounds_;  // the class's own sound manager (used by playRandomExpression)
  PixelCollision* pixelCollision_ = nullptr;
};

}  // namespace game
