#pragma once
// The level-complete popup a finished level puts over itself: a board with the level's
// number, a one- or two-star result with star particles, and home, replay and next.
// Also the table from a level's position in the level order to its scene.
#include <functional>

#include "game/toolkit/Animations.h"
#include "game/toolkit/Music.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Menu;
class Node;
class ParticleSystemQuad;
class Timeline;
class Touch;
}  // namespace engine

namespace game {

class LevelUp : public Animations, public Music {
 public:
  static constexpr const char* kPopupFile = "levelUpMenu.csb";

  // menu (may be null) is disabled and hidden; layer is the level's layer; n the finished
  // level's position (1 to 10). Null when the build fails.
  static LevelUp* createLevelUp(engine::Menu* menu, engine::Node* layer, int n);
  static LevelUp* create(engine::Menu* menu, engine::Node* layer, int n);

  using engine::Layer::init;
  virtual bool init(engine::Menu* menu, engine::Node* layer, int n);  // the build step

  void showLevel();  // entrance, then in the next frames the star result and live buttons
  // Fades to the level at position n; any n outside 1 to 10 does nothing.
  void runSceneNumber(int n);
  bool onTouchBegan(engine::Touch* touch, engine::Event* event);  // never claims

  bool isReady() const { return ready_; }
  int getLevelNumber() const { return levelNumber_; }
  int getStarCount() const { return stars_; }
  engine::Node* getBoard() const { return board_; }
  engine::Node* getPopupNode() const { return popupNode_; }

 private:
  engine::Node* boardChild(const char* name) const;
  void nextFrame(std::function<void()> step);  // runs step in the next frame

  engine::EventListenerTouchOneByOne* touchListener_ = nullptr;
  engine::Node* levelLayer_ = nullptr;  // kept, not used further
  engine::Node* refresh_ = nullptr;
  engine::Node* home_ = nullptr;
  engine::Node* next_ = nullptr;
  engine::Node* board_ = nullptr;
  int levelNumber_ = 0;
  int stars_ = 0;
  engine::Node* popupNode_ = nullptr;
  engine::Timeline* popupTimeline_ = nullptr;
  engine::ParticleSystemQuad* stars1_ = nullptr;
  engine::ParticleSystemQuad* stars2_ = nullptr;
  engine::ParticleSystemQuad* stars3_ = nullptr;
  bool ready_ = false;
};

}  // namespace game
