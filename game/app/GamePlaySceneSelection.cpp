/*
 * Shows the level map and leaves it for a level or the main menu. init builds everything with the
 * level buttons dead, onEnterTransitionDidFinish plays the opening and then lets touches through,
 * and onLevelButton or eventHandler switches scenes. started_ and the scene-touch flag together
 * make sure a level is started once and not before the opening is done. Both exits remove all
 * event listeners before they build the next scene.
 */
#include "game/app/GamePlaySceneSelection.h"

#include <string>

#include "engine/Context.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/scenefile/Timeline.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Platform.h"
#include "engine/ui/EditorButton.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "game/ads/exitMenu.h"
#include "game/app/ScreenFlow.h"
#include "game/app/SettingsKeys.h"
#include "game/toolkit/Creation.h"

namespace game {
namespace {

constexpr const char* kSelectionFile = "selection.csb";
constexpr const char* kTouchParticle = "particles/selectiontouch.plist";
constexpr const char* kSelectionSound = "sounds/selection.mp3";
constexpr const char* kBackdrop = "black.png";

engine::Context& context() { return engine::Context::current(); }

}  // namespace

engine::Scene* GamePlaySceneSelection::createScene() {
  return createSceneWithLayer<GamePlaySceneSelection>();
}

GamePlaySceneSelection* GamePlaySceneSelection::create() {
  return createWithBuildStep<GamePlaySceneSelection>();
}

bool GamePlaySceneSelection::init() {
  if (!loadAd::init()) return false;
  // Runs before this scene loads its own images, so it empties the cache of what earlier scenes
  // left there and not of what is needed here.
  context().textures->removeAllTextures();
  context().platform->setAccelerometerEnabled(true);
  context().events->addEventListenerWithSceneGraphPriority(
      engine::EventListenerAcceleration::create([](engine::Acceleration*, engine::Event*) {}), this);
  // Claims whatever reaches the layer, so nothing behind it hears touches.
  auto* touches = engine::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
  touches->onTouchMoved = [](engine::Touch*, engine::Event*) {};
  touches->onTouchEnded = [](engine::Touch*, engine::Event*) {};
  touches->onTouchCancelled = [](engine::Touch*, engine::Event*) {};
  context().events->addEventListenerWithSceneGraphPriority(touches, this);

  selectedLevel_ = 0;
  started_ = false;

  // Both menu items share this handler; eventHandler tells them apart by comparing the sender's
  // pointer.
  auto handler = [this](engine::Ref* sender) { eventHandler(sender); };
  homeButton_ = engine::MenuItemImage::create("home.png", "home.png", handler);
  homeButton_->setPosition(580, 48);
  nextButton_ = engine::MenuItemImage::create("next.png", "next.png", handler);
  nextButton_->setPosition(920, 131);
  nextButton_->setVisible(false);
  addSoundButton(690, 48, this);
  buttonMenu_ = engine::Menu::create({homeButton_, nextButton_});
  buttonMenu_->setPosition(0, 0);
  addChild(buttonMenu_, 100);

  disableSceneTouch();  // the level buttons stay dead until the opening sequence

  selectionNode_ = engine::SceneReader::createNode(kSelectionFile);
  if (!selectionNode_) selectionNode_ = engine::Node::create();  // the error is logged; home still works
  selectionNode_->setPosition(480, 320);
  selectionNode_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  addChild(selectionNode_, 1);
  // Can be null when the file fails to load, so every later use tests it and the scene then works
  // without animation.
  selectionTimeline_ = engine::SceneReader::createTimeline(kSelectionFile);
  if (selectionTimeline_) {
    selectionNode_->runAction(selectionTimeline_);
    selectionTimeline_->gotoFrameAndPause(0);
  }

  touchParticle_ = engine::ParticleSystemQuad::create(kTouchParticle);
  addChild(touchParticle_, 5);
  touchParticle_->setDuration(-1);  // endless
  // Kept silent until a level is pressed; onLevelButton moves it to the button and restarts it.
  touchParticle_->stopSystem();

  engine::Node* bg = selectionNode_->getChildByName("bg");
  // Testing bg in the condition skips the loop when the node is missing, leaving a map with no
  // working levels but a working home button.
  for (int i = 0; i < kLevelCount && bg; ++i) {
    auto* button = dynamic_cast<engine::EditorButton*>(bg->getChildByName("Button_" + std::to_string(i)));
    if (!button) continue;  // a missing button is skipped; the others work
    // The event type is ignored, so the first event of a press starts the level. Any further
    // events from the same press are stopped by started_.
    button->addTouchEventListener(
        [this, i, button](engine::Ref*, engine::EditorButton::TouchEventType) { onLevelButton(i, button); });
  }

  engine::Sprite* backdrop = engine::Sprite::create(kBackdrop);
  backdrop->setAnchorPoint(engine::Vec2(0, 0));
  backdrop->setScale(9.8f, 10.0f);
  // With its lower left corner at height 640, the top edge of the design area, the backdrop starts
  // just above the screen. Its order of 20 puts it over the map at 1 and under the buttons at 100.
  backdrop->setPosition(0, 640);
  addChild(backdrop, 20);

  // The dialog gets buttonMenu_ so that home and next are disabled while it is open. If building
  // it fails, the scene goes on without a back key.
  exitMenu_ = exitMenu::createExitMenu(buttonMenu_, this);  // handles the back key here
  if (exitMenu_) addChild(exitMenu_, 100);
  return true;
}

// The stored value counts from 0 and the node names from 1, so a stored 4 looks up "hand5".
// Returns null, with an error logged, when the hand or bg is missing, so callers must test the
// result.
engine::Node* GamePlaySceneSelection::hintHand() {
  engine::Node* bg = selectionNode_->getChildByName("bg");
  int level = context().store->getIntegerForKey(keys::kCurrScene, 0) + 1;
  engine::Node* hand = bg ? bg->getChildByName("hand" + std::to_string(level)) : nullptr;
  if (!hand)
    engine::logError("GamePlaySceneSelection: no hint hand 'bg/hand%d' in '%s'", level, kSelectionFile);
  return hand;
}

void GamePlaySceneSelection::onEnterTransitionDidFinish() {
  loadAd::onEnterTransitionDidFinish();
  // The map zooms out after 1 s. After another 1.33 s the text starts looping, the hint hand
  // appears and the level buttons come alive, 2.33 s after the transition in all.
  runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([this] {
                                       if (selectionTimeline_) selectionTimeline_->play("zoomOut", false);
                                     }),
                                     engine::DelayTime::create(1.33f), engine::CallFunc::create([this] {
                                       if (selectionTimeline_) selectionTimeline_->play("textAnim", true);
                                       if (engine::Node* hand = hintHand()) hand->setVisible(true);
                                       enableSceneTouch();
                                     }),
                                     engine::DelayTime::create(2.18f)));
}

void GamePlaySceneSelection::onLevelButton(int index, engine::EditorButton* button) {
  // Stored even when the press is then ignored. That is harmless to the level started, because an
  // accepted press uses its own index within this same call.
  selectedLevel_ = index;
  if (started_ || !isSceneTouchEnable()) return;
  engine::log("touch is working");
  started_ = true;
  buttonMenu_->setEnabled(false);
  touchParticle_->setPosition(button->getPosition());
  touchParticle_->resetSystem();
  playEffect(kSelectionSound, false);
  engine::log("position x = %f, y = %f", button->getPositionX(), button->getPositionY());
  // Comes before createLevelScene on purpose: it silences this scene's touches and back key during
  // the change, and listeners the new scene adds while being built are not swept away with them.
  context().events->removeAllEventListeners();
  if (engine::Node* hand = hintHand()) hand->setVisible(false);
  runScene(createLevelScene(selectedLevel_ + 1));  // button i is the level at position i + 1
}

void GamePlaySceneSelection::eventHandler(engine::Ref* sender) {
  if (sender == homeButton_) {
    // Cancels the opening sequence if it is still running, so its later steps cannot show the hand
    // or enable touches while the scene is being left.
    stopAllActions();
    stopAllEffect();
    homeButton_->setEnabled(false);
    playEffect(kSelectionSound, false);
    // As with a level press, the listeners go before the main menu is built, so the menu's own
    // survive.
    context().events->removeAllEventListeners();
    runScene(createMainMenuScene());
  } else if (sender == nextButton_) {
    stopAllActions();
    stopAllEffect();
    nextButton_->setEnabled(false);
    playEffect(kSelectionSound, false);
    context().events->removeAllEventListeners();
    // A short squash and stretch, 0.45 s in all, that ends at normal size.
    nextButton_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.2f, 0.9f, 1.1f), engine::ScaleTo::create(0.15f, 1.1f, 0.9f),
        engine::ScaleTo::create(0.1f, 1.0f, 1.0f), engine::CallFunc::create([] {})));
  }
}

}  // namespace game
