/*
 * Builds the level-complete popup from its scene file, reveals a random star result and turns
 * touches on the board into scene changes. create() runs init(), which hides the caller's menu and
 * prepares the timeline and particles but leaves touches ignored. showLevel() has to follow: it
 * plays the entrance and, a frame later, sets ready_, which opens onTouchBegan(). Buttons, number
 * and particles are looked up by name under the board, and a missing one is logged and stays null.
 */
#include "game/app/LevelUp.h"

#include <string>

#include "engine/Context.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/scenefile/Timeline.h"
#include "engine/ui/Menu.h"
#include "game/app/ScreenFlow.h"

namespace game {
namespace {

constexpr int kZPopupNode = 15;
constexpr float kGlobalZPopupNode = 10;
// Highest position "next" can lead to; it has to agree with the cases in createLevelScene().
constexpr int kLevelCount = 10;

// A null node and a node of another type both give null, which restart() and init() accept.
engine::ParticleSystemQuad* asParticles(engine::Node* node) {
  return dynamic_cast<engine::ParticleSystemQuad*>(node);
}

void restart(engine::ParticleSystemQuad* particles) {
  if (particles) particles->resetSystem();
}

}  // namespace

LevelUp* LevelUp::createLevelUp(engine::Menu* menu, engine::Node* layer, int n) {
  return create(menu, layer, n);
}

LevelUp* LevelUp::create(engine::Menu* menu, engine::Node* layer, int n) {
  LevelUp* popup = new (std::nothrow) LevelUp();
  if (!popup) return nullptr;
  if (!popup->init(menu, layer, n)) {
    // Gives back the reference from new, since a failed popup never reaches autorelease().
    popup->release();
    return nullptr;
  }
  popup->autorelease();
  return popup;
}

bool LevelUp::init(engine::Menu* menu, engine::Node* layer, int n) {
  if (!Animations::init()) return false;
  levelLayer_ = layer;
  levelNumber_ = n;

  touchListener_ = engine::EventListenerTouchOneByOne::create();
  touchListener_->setSwallowTouches(true);
  touchListener_->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
  engine::Context::current().events->addEventListenerWithSceneGraphPriority(touchListener_, this);
  ready_ = false;

  popupNode_ = engine::SceneReader::createNode(kPopupFile);
  if (!popupNode_) {
    engine::logError("LevelUp: '%s' gave no popup", kPopupFile);
    // The empty node keeps the calls below valid; board_ then stays null and onTouchBegan()
    // ignores every touch.
    popupNode_ = engine::Node::create();
  }
  if (menu) {
    menu->setEnabled(false);
    menu->setVisible(false);
  }
  popupNode_->setPosition(480, 320);
  popupNode_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  popupNode_->setScale(1);
  addChild(popupNode_, kZPopupNode);
  popupNode_->setGlobalZOrder(kGlobalZPopupNode);

  popupTimeline_ = engine::SceneReader::createTimeline(kPopupFile);
  if (popupTimeline_) popupNode_->runAction(popupTimeline_);

  board_ = popupNode_->getChildByName("bg");
  // Reported once here; boardChild() stays silent while board_ is null.
  if (!board_) engine::logError("LevelUp: no node 'bg' in '%s'", kPopupFile);
  home_ = boardChild("home");
  next_ = boardChild("next");
  refresh_ = boardChild("refresh");
  if (auto* number = dynamic_cast<engine::Sprite*>(boardChild("levelNo")))
    number->setTexture("levelupNumebrs/" + std::to_string(n) + ".png");

  stars1_ = asParticles(boardChild("particleStar1"));
  stars2_ = asParticles(boardChild("particleStar2"));
  stars3_ = asParticles(boardChild("particleStar3"));
  // Held back until showLevel() restarts the ones that belong to the result.
  for (engine::ParticleSystemQuad* p : {stars1_, stars2_, stars3_})
    if (p) p->stopSystem();
  return true;
}

engine::Node* LevelUp::boardChild(const char* name) const {
  engine::Node* child = board_ ? board_->getChildByName(name) : nullptr;
  if (board_ && !child) engine::logError("LevelUp: no node 'bg/%s' in '%s'", name, kPopupFile);
  return child;
}

// Each "wait 0 s" of the popup's steps is a frame of its own.
void LevelUp::showLevel() {
  playEffect("congratulation.mp3", false);
  if (popupTimeline_) popupTimeline_->play("enter", false);
  nextFrame([this] {
    ready_ = true;
    // The remainder is 0 or 1, so an even draw gives 1 and plays "star1", an odd draw gives 2 and
    // plays "star2".
    stars_ = 1 + int(engine::rand48() % 2);
    if (popupTimeline_) popupTimeline_->play("star" + std::to_string(stars_), false);
    nextFrame([this] {
      restart(stars1_);
      nextFrame([this] {
        if (stars_ == 2) restart(stars2_);
        nextFrame([this] {
          if (stars_ == 3) restart(stars3_);
        });
      });
    });
  });
}

// The steps run as actions of the popup itself, so the popup has to be in the running scene for
// them to advance.
void LevelUp::nextFrame(std::function<void()> step) {
  runAction(
      engine::Sequence::create(engine::DelayTime::create(0), engine::CallFunc::create(std::move(step))));
}

void LevelUp::runSceneNumber(int n) {
  if (engine::Scene* scene = createLevelScene(n)) runScene(scene);
}

bool LevelUp::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (!ready_ || !board_) return false;
  // Bounding boxes are in the parent's coordinates, and the buttons are children of the board, so
  // the touch is converted to board space.
  engine::Vec2 p = board_->convertToNodeSpace(touch->getLocation());
  playEffect("sounds/selection.mp3", false);
  auto hit = [p](engine::Node* button) { return button && button->getBoundingBox().containsPoint(p); };
  // Called before each scene change so that a second tap cannot start another one.
  auto removeListeners = [] { engine::Context::current().events->removeAllEventListeners(); };
  if (hit(home_)) {
    removeListeners();
    runScene(createSelectionScene());
  } else if (hit(refresh_)) {
    removeListeners();
    runSceneNumber(levelNumber_);
  } else if (hit(next_) && levelNumber_ < kLevelCount) {
    // Past the last level there is nothing to open, so the popup stays usable there.
    removeListeners();
    // From level 9 this opens 10; at 10 the test 10 < 10 fails and the listeners stay in place.
    runSceneNumber(levelNumber_ + 1);
  }
  return false;
}

}  // namespace game
