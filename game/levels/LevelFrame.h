#pragma once
// The frame the story levels are built on: the physics scene and its edge box, the
// listeners, the home / next / capture buttons, the sound button, the burst and
// finger-trail particles, the level's scene file and timeline, the expression loop,
// the black curtain, the exit menu, the interstitial request, the order of the touch
// tests, the completion cue, the level-complete popup and the capture.
//
// A level passes its values (LevelFrameValues) and fills in the hooks: its look-ups at
// build and entry, its introduction, its task tests, drags and releases.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Scene.h"
#include "game/levels/CaptureFlow.h"
#include "game/levels/StepSequence.h"
#include "game/toolkit/Creation.h"
#include "game/toolkit/loadAd.h"

namespace engine {
class Event;
class ParticleSystemQuad;
class PhysicsWorld;
class Scene;
class Sprite;
class Timeline;
class Touch;
struct Acceleration;
}  // namespace engine

namespace game {

// What one level passes to the frame.
struct LevelFrameValues {
  const char* className = "";  // for log lines
  int number = 0;              // position in the level order (1 to 10)
  int currScene = 0;           // written to "currScene" at build
  const char* sceneFile = "";  // scene root and scene timeline
  const char* startLine = "";  // spoken when the entry transition has finished
  engine::Vec2 home{763, 37};
  engine::Vec2 next{839, 37};
  bool hasNext = true;      // the last level has no next button
  bool hasCapture = false;  // added hidden at entry
  engine::Vec2 capture{920, 220};
  engine::Vec2 soundButton{915, 37};
  bool nextPlaysSelection = false;  // the next button also plays "sounds/selection.mp3"
};

using HitTest = std::function<bool(engine::Vec2 point)>;

class LevelFrame : public loadAd {
 public:
  static constexpr const char* kPhotoFile = CaptureFlow::kPhotoFile;

  using engine::Layer::init;
  virtual bool init(engine::PhysicsWorld* world);  // the build step
  void setPhyWorld(engine::PhysicsWorld* world);   // remembers it, adds the edge box

  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);
  void onTouchCancelled(engine::Touch* touch, engine::Event* event);  // as a release
  void onAcceleration(engine::Acceleration* acceleration, engine::Event* event);

  // Capture handler: restores buttons, touch and banner scaling; shows the photo.
  void onScreenShot2(bool succeeded, const std::string& path);

  const LevelFrameValues& getValues() const { return values_; }
  engine::PhysicsWorld* getPhyWorld() const { return world_; }
  int getExpressionIndex() const { return expressionIndex_; }
  engine::Node* getSceneRoot() const { return sceneRoot_; }
  engine::Timeline* getSceneTimeline() const { return sceneTimeline_; }
  engine::Sprite* getHomeButton() const { return homeButton_; }
  engine::Sprite* getNextButton() const { return nextButton_; }
  engine::Sprite* getCaptureButton() const { return captureButton_; }
  engine::ParticleSystemQuad* getBurst() const { return burst_; }
  engine::ParticleSystemQuad* getFingerTrail() const { return fingerTrail_; }
  engine::Sprite* getPhoto() const { return photo_; }

 protected:
  explicit LevelFrame(const LevelFrameValues& values) : values_(values) {}

  // The level's own steps.
  virtual bool buildLevel() { return true; }  // look-ups at build; false fails the build
  virtual void enterLevel() {}                // look-ups and character timelines at entry
  virtual void introduce() {}                 // after the start line
  virtual void testTasks(engine::Vec2) {}     // the armed tasks, in the level's order
  virtual void dragTo(engine::Vec2) {}        // touch move, after the finger trail
  virtual void releaseAt(engine::Vec2) {}     // touch up or cancel
  virtual void onHomePressed() {}             // after the frame's home handling

  void addTouchListener();  // the level's single-touch listener (registered at build)

  // Named nodes of the scene root: "part2/knife" walks child names. The loud look-up
  // logs a missing node (naming the level and its scene file) and returns null; every
  // helper below skips a missing node.
  engine::Node* node(const std::string& path) const;
  void show(const std::string& path) { setShown(path, true); }
  void hide(const std::string& path) { setShown(path, false); }
  void setShown(const std::string& path, bool visible);
  void moveTo(const std::string& path, float seconds, engine::Vec2 to);
  void stopActions(const std::string& path);
  void shake(const std::string& path, float dx, float dy, float seconds);
  void putAt(const std::string& path, engine::Vec2 layerPoint);  // in the node's parent space
  void setOpacityOf(const std::string& path, std::uint8_t opacity);
  void fadeTo(const std::string& path, float seconds, std::uint8_t opacity);
  void setTexture(const std::string& path, const std::string& image);  // a sprite's, by changeTexture
  void restartParticle(const std::string& path);                       // a particle node's
  // A tool let go short of its target glides home in 0.5 s; `then` runs on arrival (after
  // `pause` seconds more). All of it runs on the tool itself, so picking the tool up again
  // (which stops its actions) cancels the glide and what follows.
  void glideHome(const std::string& path, engine::Vec2 home, std::function<void()> then, float pause = 0);

  // Timelines: the scene timeline, and those the level runs on its nodes.
  engine::Timeline* runTimeline(const std::string& path, const std::string& file);
  void playScene(const std::string& animation, bool loop);
  void pauseSceneAt(int frame);
  void play(const std::string& path, const std::string& animation, bool loop);

  // Hit tests.
  HitTest box(const std::string& path) const;                                    // bounding box
  HitTest childRect(const std::string& parent, const std::string& child) const;  // getChildRect
  engine::Rect childRectOf(const std::string& parent, const std::string& child);
  bool overlaps(const std::string& a, const std::string& b) const;  // bounding boxes intersect
  // Drag with overlap: puts the tool at the point, then tells whether it touches the target.
  bool dragOver(const std::string& tool, const std::string& target, engine::Vec2 layerPoint);

  void effect(const char* file) { playEffect(file, false); }
  StepSequence after(float wait, std::function<void()> step);  // a sequence on the layer
  void completionCue();  // "sounds/completion.mp3" and the burst restarted
  void showLevelUp();    // the level-complete popup with the level's number

 private:
  void addButtons();
  void pressHome();
  void pressNext();
  void runCapture();

  LevelFrameValues values_;
  engine::PhysicsWorld* world_ = nullptr;
  engine::Sprite* homeButton_ = nullptr;
  engine::Sprite* nextButton_ = nullptr;
  engine::Sprite* captureButton_ = nullptr;
  engine::ParticleSystemQuad* burst_ = nullptr;
  engine::ParticleSystemQuad* fingerTrail_ = nullptr;
  engine::Node* sceneRoot_ = nullptr;
  engine::Timeline* sceneTimeline_ = nullptr;
  engine::Sprite* photo_ = nullptr;
  std::map<std::string, engine::Timeline*> timelines_;  // by node path; alive while they run
  // Made at build, added at entry: held here until then.
  std::vector<engine::RefPtr<engine::Ref>> heldUntilEntry_;
  int expressionIndex_ = 0;
};

// The physics scene holding a level layer of class T built for that scene's world
// (nothing is added when the build fails).
template <class T>
engine::Scene* createLevelSceneOf() {
  engine::Scene* scene = engine::Scene::createWithPhysics();
  if (T* layer = createWithBuildStep<T>(scene->getPhysicsWorld())) scene->addChild(layer);
  return scene;
}

}  // namespace game
