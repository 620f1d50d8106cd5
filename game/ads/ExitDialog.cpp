/*
 * Runs an exit dialog from loading its layout to acting on the touched button. attach comes first,
 * as it stores the menu, layer and flags that later steps use. One of the two loads then fills the
 * node pointers, and the other methods skip those that are null. shown_ decides whether toggle
 * opens or closes and whether press reacts at all, while row_ ties the icons drawn by open to the
 * store ids used by press.
 */
#include "game/ads/ExitDialog.h"

#include <utility>

#include "engine/Context.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/scenefile/Timeline.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Platform.h"
#include "engine/ui/Menu.h"
#include "game/ads/AdMessages.h"
#include "game/ads/StoreLink.h"
#include "game/app/SettingsKeys.h"
#include "game/toolkit/loadAd.h"

namespace game {
namespace {

constexpr float kTouchBackSeconds = 0.5f;
constexpr float kIconSize = 200;  // the icon sheet holds 2 x 2 icons of 200 x 200
constexpr int kKeyPriority = 3;

engine::KeyValueStore* store() { return engine::Context::current().store; }

// Column 1, row 0 gives the rectangle at (200, 0), 200 wide and high.
engine::Rect iconRect(int column, int row) {
  return engine::Rect(kIconSize * float(column), kIconSize * float(row), kIconSize, kIconSize);
}

}  // namespace

ExitDialog::ExitDialog(loadAd& owner, const char* who, KeyHandler onKey)
    : owner_(owner), who_(who), onKey_(std::move(onKey)) {}

// The listener's callback captures this, so it must be unregistered before the dialog goes away.
ExitDialog::~ExitDialog() { stopKeys(); }

void ExitDialog::attach(engine::Menu* menu, engine::Node* layer, MainKey mainKey) {
  parentMenu_ = menu;
  parentLayer_ = layer;
  mainKey_ = mainKey;
  isOnMain_ = store()->getBoolForKey(keys::kIsOnMain, false);
  isOnLoading_ = store()->getBoolForKey(keys::kIsOnLoading, false);
}

void ExitDialog::fitBanner() {
  ads::sendAdSignal(ads::kShowAd);
  if (parentLayer_) owner_.setSceneScale(parentLayer_);
  // setSceneScale may just have squeezed the layer, so these screens set it back to full height.
  if (isOnMain_ || isOnLoading_) {
    ads::sendAdSignal(ads::kHideAd);
    if (parentLayer_) parentLayer_->setScaleY(1.0f);
  }
}

bool ExitDialog::loadLayout(const char* fileName) {
  shown_ = false;
  // root_ and the pointers found below it are plain pointers; the owner's child list keeps the
  // nodes alive.
  root_ = engine::SceneReader::createNode(fileName);
  if (!root_) return false;  // the reader has logged why
  root_->setPosition(480, 320);
  root_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  root_->setGlobalZOrder(20);
  owner_.addChild(root_, 0);
  timeline_ = engine::SceneReader::createTimeline(fileName);
  if (timeline_) {
    root_->runAction(timeline_);
    timeline_->gotoFrameAndPause(0);
  }
  // The buttons are looked up under this node. Without it the layout still counts as loaded, but
  // press does nothing.
  text_ = root_->getChildByName("text");
  if (!text_) engine::logError("%s: no node 'text' in '%s'", who_, fileName);
  return true;
}

void ExitDialog::loadPlain() {
  if (!loadLayout(kPlainFile)) return;
  // Drops pointers left by an earlier wide layout; isWideLayout and open both go by the icon
  // pointers.
  rateus_ = nullptr;
  exitAd0_ = exitAd1_ = nullptr;
  yes_ = no_ = nullptr;
  if (!text_) return;
  if (engine::Node* question = text_->getChildByName("Sprite_1"))
    question->setPosition(question->getPosition() + engine::Vec2(0, 80));
  yes_ = text_->getChildByName("yes");
  no_ = text_->getChildByName("no");
}

bool ExitDialog::loadWide() {
  // Done before anything can fail, so the back key still works when the caller falls back to the
  // plain layout.
  listenForKeys();
  std::string exitText = store()->getStringForKey(keys::kRulesExitMetaResponce, keys::kNull);
  if (!loadLayout(kWideFile)) return false;
  if (text_) {
    rateus_ = text_->getChildByName("rateus");
    yes_ = text_->getChildByName("yes");
    no_ = text_->getChildByName("no");
    exitAd0_ = dynamic_cast<engine::Sprite*>(text_->getChildByName("exitAd_0"));
    exitAd1_ = dynamic_cast<engine::Sprite*>(text_->getChildByName("exitAd_1"));
  }
  exitFile_ = promo::parseExitFile(exitText);
  if (showIcons(store()->getStringForKey(keys::kExitImagePath, keys::kNull))) return true;
  unload();
  return false;
}

bool ExitDialog::showIcons(const std::string& imagePath) {
  // kNull is also the default of the lookup, so a path that was never stored counts as no icon
  // sheet.
  if (imagePath == keys::kNull || !exitAd0_ || !exitAd1_) return false;
  exitAd0_->setTexture(imagePath);
  exitAd1_->setTexture(imagePath);
  if (!exitAd0_->getTexture() || !exitAd1_->getTexture()) {
    engine::logBadInput("%s: icon sheet '%s' could not be loaded", who_, imagePath.c_str());
    return false;
  }
  exitAd0_->setTextureRect(iconRect(0, 0));
  exitAd1_->setTextureRect(iconRect(1, 0));
  return true;
}

// Removal may free the whole tree, so every pointer into it is cleared as well.
void ExitDialog::unload() {
  if (root_) root_->removeFromParent();
  root_ = nullptr;
  timeline_ = nullptr;
  text_ = rateus_ = yes_ = no_ = nullptr;
  exitAd0_ = exitAd1_ = nullptr;
}

void ExitDialog::listenForKeys() {
  // Remembers the request across stopKeys, so that resumeKeys can register the same listener
  // again. The isRegistered test below prevents a double registration.
  keyListenerWanted_ = true;
  if (!keyListener_) {
    keyListener_ = engine::EventListenerKeyboard::create();
    keyListener_->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) { onKey_(key, event); };
  }
  if (!keyListener_->isRegistered())
    engine::Context::current().events->addEventListenerWithFixedPriority(keyListener_.get(), kKeyPriority);
}

void ExitDialog::resumeKeys() {
  if (keyListenerWanted_) listenForKeys();
}

void ExitDialog::stopKeys() {
  if (keyListener_ && keyListener_->isRegistered())
    if (engine::Context* context = engine::Context::currentOrNull())
      context->events->removeEventListener(keyListener_.get());
}

void ExitDialog::toggle() {
  if (!root_) return;
  if (shown_)
    close();
  else
    open();
}

void ExitDialog::open() {
  if (exitAd0_ && exitAd1_) {
    // Picks one row of the sheet at each opening; both icons come from it, and press needs the
    // same row to find their ids.
    row_ = int(engine::rand48() % 2);
    exitAd0_->setTextureRect(iconRect(0, row_));
    exitAd1_->setTextureRect(iconRect(1, row_));
  }
  shown_ = true;
  ads::sendAdSignal(ads::kHideAd);
  if (parentLayer_) parentLayer_->setScaleY(1.0f);
  owner_.disableSceneTouch();
  if (timeline_) timeline_->play("exitIn", false);
  if (parentMenu_) parentMenu_->setEnabled(false);
}

void ExitDialog::close() {
  shown_ = false;
  // Read again because the setting may have changed since attach; fitBanner below depends on it.
  isOnLoading_ = store()->getBoolForKey(keys::kIsOnLoading, false);
  if (mainKey_ == MainKey::ReadAtClose) isOnMain_ = store()->getBoolForKey(keys::kIsOnMain, false);
  fitBanner();
  // The lambda captures the owner and not this dialog. The delay runs as an action on that same
  // owner.
  loadAd* owner = &owner_;
  owner_.runAction(
      engine::Sequence::create(engine::DelayTime::create(kTouchBackSeconds),
                               engine::CallFunc::create([owner] { owner->enableSceneTouch(); })));
  if (timeline_) timeline_->play("exitOut", false);
  if (parentMenu_) parentMenu_->setEnabled(true);
}

void ExitDialog::closeThenOpenStore(const std::string& id, const char* what) {
  close();
  storelink::openStorePage(id, std::string(who_) + ": " + what);
}

void ExitDialog::press(engine::Vec2 world) {
  if (!shown_ || !text_) return;
  // The buttons are children of text_, so their bounding boxes are in its space and the touch must
  // be converted to it.
  engine::Vec2 p = text_->convertToNodeSpace(world);
  // A button missing from the layout is null and is never hit. Where buttons overlap, the order of
  // the tests below decides.
  auto hit = [p](engine::Node* button) { return button && button->getBoundingBox().containsPoint(p); };
  if (hit(no_)) {
    close();
  } else if (hit(rateus_)) {
    closeThenOpenStore(storelink::kOwnAppId, "rate us");
  } else if (hit(exitAd0_)) {
    // Ids run row by row: row 0 uses 0 on the left and 1 on the right, row 1 uses 2 and 3.
    closeThenOpenStore(exitFile_.ids[row_ == 0 ? 0 : 2], "exit file");
  } else if (hit(exitAd1_)) {
    closeThenOpenStore(exitFile_.ids[row_ == 0 ? 1 : 3], "exit file");
  } else if (hit(yes_)) {
    engine::Context& context = engine::Context::current();
    context.director->end();
    context.platform->endProcess(0);
  }
}

}  // namespace game
