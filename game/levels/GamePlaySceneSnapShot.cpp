/*
 * Shows a saved photo behind a small menu of image buttons. init() builds the menu first, then the
 * photo, then the exit menu, and the z orders 0, 5 and 30 stack them. The buttons share one
 * handler, which tells them apart by comparing the sender with the stored pointers and then
 * changes scene or starts a capture. A capture hides the menu, and its callback must bring it
 * back.
 */
#include "game/levels/GamePlaySceneSnapShot.h"

#include "engine/Context.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/FileUtils.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "game/ads/exitMenu.h"
#include "game/app/ScreenFlow.h"
#include "game/bridge/SendMessageWithParams.h"
#include "game/levels/GamePlaySceneTenth.h"
#include "game/toolkit/Creation.h"

namespace game {
namespace {

engine::Context& context() { return engine::Context::current(); }

constexpr engine::Vec2 kHomeAt{84, 420};
constexpr engine::Vec2 kSaveAt{84, 320};
constexpr engine::Vec2 kReplayAt{84, 220};
constexpr int kZPhoto = 0;
constexpr int kZMenu = 5;
constexpr int kZExitMenu = 30;
constexpr float kExitMenuGlobalZ = 10;

}  // namespace

engine::Scene* GamePlaySceneSnapShot::createScene() { return createSceneWithLayer<GamePlaySceneSnapShot>(); }

GamePlaySceneSnapShot* GamePlaySceneSnapShot::create() {
  return createWithBuildStep<GamePlaySceneSnapShot>();
}

bool GamePlaySceneSnapShot::init() {
  if (!loadAd::init()) return false;
  home_ = button("home.png", kHomeAt);
  save_ = button("save.png", kSaveAt);
  save_->setVisible(false);  // saving is not offered; the flow below stays unreachable
  replay_ = button("replay.png", kReplayAt);
  menu_ = engine::Menu::create({home_, replay_, save_});
  menu_->setPosition(0, 0);
  addChild(menu_, kZMenu);

  addPhoto();
  // Runs after the photo is loaded, so the photo's texture is in use and stays, while leftovers
  // that nothing refers to are released.
  if (context().textures) context().textures->removeUnusedTextures();

  exitMenu_ = exitMenu::createExitMenu(nullptr, this);  // the back key
  if (exitMenu_) {
    exitMenu_->setGlobalZOrder(kExitMenuGlobalZ);
    addChild(exitMenu_, kZExitMenu);
  }
  return true;
}

// A pulsing image button whose press goes to eventHandler.
engine::MenuItemImage* GamePlaySceneSnapShot::button(const char* image, engine::Vec2 at) {
  // The same image serves as normal and pressed picture; the pulse is what marks it as a button.
  engine::MenuItemImage* item =
      engine::MenuItemImage::create(image, image, [this](engine::Ref* sender) { eventHandler(sender); });
  item->setPosition(at);
  scaleUpDown(item, 0.3f, 1.1f, 1.0f);
  return item;
}

// The photo stretched over the whole window, as the scene itself is (exact fit).
void GamePlaySceneSnapShot::addPhoto() {
  photo_ = engine::Sprite::create(context().files->getWritablePath() + kPhotoFile);
  photo_->setAnchorPoint(engine::Vec2(0, 0));
  photo_->setPosition(0, 0);
  addChild(photo_, kZPhoto);
  engine::Size pixels = context().director->getWinSizeInPixels();
  engine::Size size = photo_->getContentSize();
  // An unreadable photo has no size, and the scale below would divide by zero. The screen stays
  // usable without it.
  if (size.width <= 0 || size.height <= 0) {
    engine::logError("GamePlaySceneSnapShot: the photo '%s' could not be read; the screen shows no photo",
                     kPhotoFile);
    return;
  }
  // Each axis has its own factor: a 960x640 photo in a 1920x1080 window is scaled by 2 and 1.6875.
  photo_->setScale(pixels.width / size.width, pixels.height / size.height);
}

void GamePlaySceneSnapShot::eventHandler(engine::Ref* sender) {
  stopAllEffect();
  playEffect("sounds/selection.mp3", false);
  if (sender == home_) {
    // Disabled at once so a second press cannot start another scene change.
    home_->setEnabled(false);
    context().events->removeAllEventListeners();
    runScene(createMainMenuScene());
  } else if (sender == replay_) {
    replay_->setEnabled(false);
    context().events->removeAllEventListeners();
    runScene(GamePlaySceneTenth::createScene());
  } else if (sender == save_) {
    save();
  }
}

// Hides the menu first to keep the buttons out of the picture. onScreenShot() undoes both the
// disabling and the hiding.
void GamePlaySceneSnapShot::save() {
  save_->setEnabled(false);
  menu_->setVisible(false);
  playEffect("sounds/camera.mp3", false);
  CaptureFlow::captureFor(this, [this](bool ok, const std::string& path) { onScreenShot(ok, path); });
}

// The menu comes back after a failed capture too, so the screen never loses its buttons.
void GamePlaySceneSnapShot::onScreenShot(bool succeeded, const std::string& path) {
  if (succeeded)
    SendMessageWithParams("savePhoto", nullptr);
  else
    engine::logError("GamePlaySceneSnapShot: the photo '%s' could not be saved",
                     path.empty() ? kPhotoFile : path.c_str());
  save_->setEnabled(true);
  menu_->setVisible(true);
}

}  // namespace game
