#pragma once
// The frame of the two free-play levels (make-up and dress-up), which build it their own
// way: no physics world is passed in, the buttons sit in the top-left corner and stay live
// except while a capture runs, and there are no tasks. Four category buttons open an item
// grid; a touched item flies from its icon onto the girl and becomes the skin of the
// category's target. The eye lenses follow the finger. Capture shows the photo thumbnail.
//
// A level passes its values (FreePlayValues) and fills in its idle loop and the extra
// effects of its categories.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Scene.h"
#include "game/levels/CaptureFlow.h"
#include "game/levels/ItemGrid.h"
#include "game/levels/StepSequence.h"
#include "game/toolkit/loadAd.h"

namespace engine {
class Event;
class ParticleSystemQuad;
class Sprite;
class Timeline;
class Touch;
}  // namespace engine

namespace game {

struct FreePlayValues {
  const char* className = "";  // for log lines
  int currScene = 0;           // written to "currScene" at build
  int nextLevel = 0;           // where the next button leads (level order)
  const char* sceneFile = "";  // scene root and scene timeline
  ItemGridValues grid;
  float flyFromScale = 1;  // the flying image's scale at the icon
  float flyToScale = 1;    // and at the target
  const char* categorySound = "";
  const char* itemSound = "";
  const char* startLine = "";
  engine::Vec2 capture;
  // Category targets: paths of child names under "girl", one per category.
  std::vector<std::string> targets;
};

class FreePlayLevel : public loadAd {
 public:
  static constexpr const char* kPhotoFile = CaptureFlow::kPhotoFile;

  bool init() override;  // the build step
  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  void onTouchMoved(engine::Touch* touch, engine::Event* event);
  void onTouchEnded(engine::Touch* touch, engine::Event* event);  // also touch cancel

  void gridFun();            // shows the current page of the current category
  void gridFunOut();         // hides every item and the grid
  void resetEyesPosition();  // the lenses back at their rest position
  // Flies `image` from the icon `from` to the skin `to`, then makes it that skin.
  void updateTexture(int category, const std::string& image, engine::Node* from, engine::Sprite* to);
  void onScreenShot(bool succeeded, const std::string& path);  // the capture callback

  const FreePlayValues& getValues() const { return values_; }
  const ItemGrid& getItemGrid() const { return grid_; }
  bool areButtonsActive() const { return buttonsActive_; }
  int getRandomNumber() const { return randomNumber_; }
  engine::Node* getSceneRoot() const { return sceneRoot_; }
  engine::Timeline* getSceneTimeline() const { return sceneTimeline_; }
  engine::Node* getGirl() const { return girl_; }
  engine::Timeline* getGirlTimeline() const { return girlTimeline_; }
  engine::Sprite* getHomeButton() const { return homeButton_; }
  engine::Sprite* getNextButton() const { return nextButton_; }
  engine::Sprite* getCaptureButton() const { return captureButton_; }
  engine::Sprite* getTarget(int category) const;
  engine::Node* getLenz() const { return lenz_; }
  engine::Vec2 getLenzRest() const { return lenzRest_; }
  engine::Sprite* getPhoto() const { return photo_; }

 protected:
  explicit FreePlayLevel(FreePlayValues values);

  virtual void startIdle() = 0;  // the girl's idle loop, at entry
  // An item of `category` was touched (its flight has just started).
  virtual void itemChosen(int category, int number) {}
  // The flying image of `category` has become the target's skin.
  virtual void itemArrived(int category) {}

  // The girl's idle sequence, once: "walkAnim" after 1 s, "penAnim" 2 s later, then
  // 3.33 s and 1 s of rest (7.33 s in all).
  engine::Action* idleSequence();
  void playGirl(const std::string& animation);            // once, on the first girl timeline
  engine::Node* girlNode(const std::string& path) const;  // child names under "girl"; logs a miss
  void makeTransparent(const std::string& girlPath);
  StepSequence after(float wait, std::function<void()> step);  // a sequence on the layer

 private:
  void pressHome();
  void pressNext();
  void capture();
  void setInterfaceVisible(bool visible);  // buttons, sound button, trail, categories
  engine::Node* rootChild(const std::string& path) const;

  FreePlayValues values_;
  ItemGrid grid_;
  bool buttonsActive_ = false;
  int randomNumber_ = 0;  // shared by the expression sounds and the spoken comments
  engine::Sprite* homeButton_ = nullptr;
  engine::Sprite* nextButton_ = nullptr;
  engine::Sprite* captureButton_ = nullptr;
  engine::Sprite* frame_ = nullptr;
  engine::ParticleSystemQuad* fingerTrail_ = nullptr;
  engine::ParticleSystemQuad* burst_ = nullptr;
  engine::Node* sceneRoot_ = nullptr;
  engine::Timeline* sceneTimeline_ = nullptr;
  engine::Node* girl_ = nullptr;
  engine::Timeline* girlTimeline_ = nullptr;
  engine::Timeline* girlTimeline2_ = nullptr;  // loaded and run, never played
  std::vector<engine::Node*> categoryButtons_;
  std::vector<engine::Sprite*> targets_;
  engine::Node* lenz_ = nullptr;
  engine::Vec2 lenzRest_;
  engine::Sprite* photo_ = nullptr;
  // Made at build, added at entry: held here until then.
  std::vector<engine::RefPtr<engine::Ref>> heldUntilEntry_;
};

// The physics scene holding the free-play layer T::create() (which takes no physics world);
// nothing is added when the build fails.
template <class T>
engine::Scene* createFreePlaySceneOf() {
  engine::Scene* scene = engine::Scene::createWithPhysics();
  if (T* layer = T::create()) scene->addChild(layer);
  return scene;
}

}  // namespace game
