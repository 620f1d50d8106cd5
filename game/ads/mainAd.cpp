/*
 * Drives the overlay from stored flags, two file replies and the player's input. init builds the
 * scene with its timeline paused at frame 0 and starts both requests; the rules reply then decides
 * whether the promotion image or the privacy dialog slides in, and the exit reply picks the exit
 * dialog's layout. After that, touches and the back key go to whichever layer is in front:
 * promotion, privacy dialog or exit dialog. busy_, policyShown_ and the scene-touch flag are
 * shared by these paths, and kIsAdShowing in the store mirrors whether something is up.
 */
#include "game/ads/mainAd.h"

#include <utility>

#include "engine/Context.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/KeyCode.h"
#include "engine/events/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/scenefile/Timeline.h"
#include "engine/services/HttpClient.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Platform.h"
#include "engine/ui/Menu.h"
#include "game/ads/Promotion.h"
#include "game/ads/StoreLink.h"
#include "game/app/SettingsKeys.h"
#include "game/toolkit/Creation.h"

namespace game {
namespace {

constexpr float kBusySeconds = 4.0f;
constexpr float kTouchBackSeconds = 0.5f;
constexpr float kThumbSeconds = 0.7f;
constexpr std::uint8_t kShownOpacity = 251;  // the promotion image counts as up from here

engine::KeyValueStore* store() { return engine::Context::current().store; }

// The null test comes first, so a missing response counts as a failed one.
bool usable(const engine::HttpResponse* response) {
  return response && response->succeeded && response->statusCode == 200;
}

// The touch (world point) lies in the node's bounding box.
bool hit(engine::Node* node, engine::Vec2 world) {
  // A bounding box is expressed in the parent's space, so the world point is converted there
  // first. A null or detached node is simply a miss, which is why callers may pass nodes the scene
  // did not contain.
  if (!node || !node->getParent()) return false;
  return node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(world));
}

// Gives the sprite the image at path; false (logged) when it cannot be loaded.
bool loadImage(engine::Sprite* sprite, const std::string& path, const char* what) {
  // Success is judged by whether the sprite has a texture after the call.
  sprite->setTexture(path);
  if (sprite->getTexture()) return true;
  engine::logBadInput("mainAd: %s '%s' could not be loaded", what, path.c_str());
  return false;
}

}  // namespace

mainAd* mainAd::createmainAd(engine::Menu* menu, engine::Node* layer) { return create(menu, layer); }

mainAd* mainAd::create(engine::Menu* menu, engine::Node* layer) {
  return createWithBuildStep<mainAd>(menu, layer);
}

// A null parent gives null without logging. If "modal" is missing, one error is logged for it and
// its cross, link and OK button become null quietly.
engine::Node* mainAd::child(engine::Node* parent, const char* name) const {
  engine::Node* node = parent ? parent->getChildByName(name) : nullptr;
  if (!node && parent)
    engine::logError("mainAd: no node '%s' under '%s' in '%s'", name, parent->getName().c_str(), kSceneFile);
  return node;
}

bool mainAd::init(engine::Menu* menu, engine::Node* layer) {
  if (!loadAd::init()) return false;
  parentMenu_ = menu;
  // The overlay is built before the menu marks itself as the main screen, so the dialog
  // reads "isOnMain" again whenever it closes.
  exit_.attach(menu, layer, ExitDialog::MainKey::ReadAtClose);
  thumbSize_ = 150;

  engine::KeyValueStore* s = store();
  // These three flags are read once. A download that completes while the overlay is up does not
  // change what it shows.
  exitImageReady_ = s->getBoolForKey(keys::kDownloadExitImageComplete, false);
  adImageReady_ = s->getBoolForKey(keys::kDownloadAdImageComplete, false);
  thumbReady_ = s->getBoolForKey(keys::kDownloadThumbImageComplete, false);

  auto* touches = engine::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  touches->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
    return onTouchBegan(touch, event);
  };
  engine::Context::current().events->addEventListenerWithSceneGraphPriority(touches, this);
  s->setBoolForKey(keys::kIsAdShowing, false);

  exit_.markClosed();
  rule0On_ = false;
  rule1On_ = true;
  // Starts true, which keeps the thumbnail from taking presses until loadDefault or the rules
  // reply clears it.
  policyShown_ = true;
  useCase_ = load_ = show_ = 0;

  root_ = engine::SceneReader::createNode(kSceneFile);
  // Without the scene every node pointer stays null. The later code tests them, so the exit dialog
  // still works.
  if (root_) {
    root_->setPosition(480, 320);
    root_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    root_->setGlobalZOrder(20);
    addChild(root_, 0);
    timeline_ = engine::SceneReader::createTimeline(kSceneFile);
    if (timeline_) {
      // The timeline has to run as an action of the root before the play calls further down can
      // move its nodes. Frame 0 is the resting state.
      root_->runAction(timeline_);
      timeline_->gotoFrameAndPause(0);
    }
    ad_ = dynamic_cast<engine::Sprite*>(child(root_, "ad"));
    adCross_ = child(ad_, "cross");
    newImg_ = dynamic_cast<engine::Sprite*>(child(root_, "newImg"));
    newAppImages_ = child(newImg_, "newAppImages");
    privacyBtn_ = child(root_, "privacyBtn");
    engine::Node* modal = child(root_, "modal");
    modalCross_ = child(modal, "cross");
    link_ = child(modal, "link");
    btnOk_ = child(modal, "btnOk");
    if (link_) link_->setPosition(link_->getPosition() + engine::Vec2(6, 0));
  }
  // Opacity 0 matters as well as the hiding: adUp reads only the opacity, so an image that was
  // never fetched cannot take presses or the back key.
  if (!adImageReady_ && ad_) {
    ad_->setVisible(false);
    ad_->setOpacity(0);
  }
  if (!thumbReady_ && newImg_) {
    newImg_->setVisible(false);
    newImg_->setOpacity(0);
  }

  // Two separate gates close here. The rules reply may reopen the scene's touches early, but busy_
  // still turns away this overlay's touches and keys until the 4 s are over.
  busy_ = true;
  disableSceneTouch();
  after(kBusySeconds, [this] {
    busy_ = false;
    enableSceneTouch();
  });

  // Both replies may outlive the overlay, so they hold it weakly and do nothing once it is gone.
  engine::WeakPtr<mainAd> self(this);
  // kNull doubles as the default, so a key that was never written and a stored kNull both mean
  // there are no rules.
  if (s->getStringForKey(keys::kRulesMetaResponce, keys::kNull) == keys::kNull) {
    loadDefault();
  } else {
    Promotion::requestFile(Promotion::kRulesFilePath,
                           [self](engine::HttpClient* client, const engine::HttpResponse* response) {
                             if (mainAd* overlay = self.get())
                               overlay->onHttpRequestCompleted(client, response);
                           });
  }
  if (!exitImageReady_) {
    loadDefault2();
  } else {
    Promotion::requestFile(Promotion::kExitFilePath,
                           [self](engine::HttpClient* client, const engine::HttpResponse* response) {
                             if (mainAd* overlay = self.get())
                               overlay->onHttpRequestCompleted2(client, response);
                           });
  }
  return true;
}

// The wait is one of this layer's own actions, so stopping the layer's actions also drops the
// pending step.
void mainAd::after(float seconds, std::function<void()> step) {
  runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                     engine::CallFunc::create(std::move(step))));
}

// No rules reply will come, so no privacy dialog is pending: the back key goes straight
// to the exit dialog.
void mainAd::loadDefault() { policyShown_ = false; }

// The response only decides whether to go on; the rules themselves are parsed from the text in the
// store. On failure the overlay falls back to a bare menu: thumbnail transparent, privacy button
// visible, touches on and no dialog pending.
void mainAd::onHttpRequestCompleted(engine::HttpClient*, const engine::HttpResponse* response) {
  engine::KeyValueStore* s = store();
  std::string rules = s->getStringForKey(keys::kRulesMetaResponce, keys::kNull);
  if (!usable(response) || rules.empty() || rules == keys::kNull) {
    if (newImg_) newImg_->setOpacity(0);
    if (privacyBtn_) privacyBtn_->setVisible(true);
    enableSceneTouch();
    setScaleY(1.0f);
    s->setBoolForKey(keys::kIsAdShowing, false);
    policyShown_ = false;
    return;
  }
  // The reply is handled: the privacy dialog is up only if it comes in below.
  policyShown_ = false;
  promo::RulesFile parsed = promo::parseRulesFile(rules);
  rule0On_ = parsed.rule0On;
  rule1On_ = parsed.rule1On;
  useCase_ = parsed.useCase;
  load_ = parsed.load;
  show_ = parsed.show;
  s->setIntegerForKey(keys::kUseCase, useCase_);
  s->setIntegerForKey(keys::kLoad, load_);
  s->setIntegerForKey(keys::kShow, show_);
  thumbUrl_ = parsed.thumbUrl;
  newAppIds_ = parsed.newAppIds;
  promoAppId_ = parsed.promoAppId;
  promoImageUrl_ = parsed.promoImageUrl;

  if (thumbReady_ && newImg_) {
    // The path can be absent even though the ready flag is set, so it is tested before the image
    // is loaded. On failure the thumbnail stays as it was and the cycling never starts.
    std::string path = s->getStringForKey(keys::kNewImagePath, keys::kNull);
    if (path != keys::kNull && loadImage(newImg_, path, "thumbnail sheet")) {
      newImg_->setTextureRect(engine::Rect(0, float(thumbSize_), float(thumbSize_), float(thumbSize_)));
      thumbIndex_ = 0;
      newImg_->setVisible(true);
      newImg_->setOpacity(255);
      if (newAppImages_) {
        newAppImages_->setPosition(75.9f, 85.76f);
        newAppImages_->setVisible(true);
        newAppImages_->setOpacity(255);
      }
      animateNewApps();
    }
  }

  // Anything short of both rules being on marks an ad as showing.
  if (!(rule0On_ && rule1On_)) {
    if (privacyBtn_) privacyBtn_->setVisible(true);
    s->setBoolForKey(keys::kIsAdShowing, true);
  }
  // Has to follow the block above, because it overrides it: with no promoted app the flag ends up
  // false whatever the rules say.
  if (promoAppId_.empty()) s->setBoolForKey(keys::kIsAdShowing, false);

  // Both dialogs depend on this image. Without it neither the promotion nor the privacy dialog
  // comes in by itself, and the latter opens only from its button.
  if (adImageReady_ && ad_) {
    std::string path = s->getStringForKey(keys::kAdImagePath, keys::kNull);
    if (path != keys::kNull && loadImage(ad_, path, "promotion image")) {
      enableSceneTouch();
      after(0.1f, [this] {
        // rule1On_ is tested first. Off, the promotion comes in and rule0On_ is not consulted; on
        // with rule0On_ off, the privacy dialog comes in; with both on, nothing moves.
        if (!rule1On_) {
          if (timeline_) timeline_->play("adIncoming", false);
        } else if (!rule0On_) {
          policyShown_ = true;
          if (timeline_) timeline_->play("policyInComing", false);
        }
      });
    }
  }
}

void mainAd::animateNewApps() {
  runAction(engine::RepeatForever::create(
      engine::Sequence::create(engine::DelayTime::create(kThumbSeconds), engine::CallFunc::create([this] {
                                 // The sheet is a 2 by 2 grid read row by row. With a size of 150,
                                 // index 1 gives (150, 0), index 2 gives (0, 150) and index 3
                                 // gives (150, 150), then the index wraps to 0. A full round takes
                                 // 2.8 s.
                                 thumbIndex_ = (thumbIndex_ + 1) % 4;
                                 float size = float(thumbSize_);
                                 float x = thumbIndex_ % 2 == 1 ? size : 0;
                                 float y = thumbIndex_ >= 2 ? size : 0;
                                 if (newImg_) newImg_->setTextureRect(engine::Rect(x, y, size, size));
                               }))));
}

// Unlike the exit menu's plain layout, the overlay's keeps the 4 s guard: busy blocks
// everything for the first 4 s, the back key included.
void mainAd::loadDefault2() {
  exit_.listenForKeys();
  exit_.loadPlain();
}

void mainAd::onHttpRequestCompleted2(engine::HttpClient*, const engine::HttpResponse* response) {
  if (exit_.getRoot()) return;  // a layout is already up
  if (!usable(response) || !exitImageReady_) {
    loadDefault2();
    return;
  }
  // Without a usable icon sheet the dialog offers only yes and no.
  if (!exit_.loadWide()) exit_.loadPlain();
}

void mainAd::onEnter() {
  loadAd::onEnter();
  exit_.resumeKeys();
}

void mainAd::onExit() {
  exit_.stopKeys();
  loadAd::onExit();
}

mainAd::~mainAd() = default;  // the exit dialog lets go of the key listener

// An image at opacity 250 is not up yet, so a press on it falls through to the later cases in
// onTouchBegan.
bool mainAd::adUp() const { return ad_ && ad_->getOpacity() >= kShownOpacity; }

bool mainAd::canTouch() { return isSceneTouchEnable(); }

// Touches go off before the slide-out starts, so a second press cannot close the promotion twice.
// The store page, the flag and the parent menu all wait half a second for the animation.
void mainAd::closeAd(bool openPromotedApp) {
  disableSceneTouch();
  if (timeline_) timeline_->play("adOutGoing", false);
  after(kTouchBackSeconds, [this, openPromotedApp] {
    enableSceneTouch();
    if (openPromotedApp)
      storelink::openStorePage(promoAppId_, "mainAd: rules file");
    else
      exit_.markClosed();
    store()->setBoolForKey(keys::kIsAdShowing, false);
    if (parentMenu_) parentMenu_->setEnabled(true);
  });
}

// The button hides while its dialog is up, and the link is shown again because closing the dialog
// hid it. policyShown_ changes at once rather than after the delay, so a back key during the
// slide-in already closes the dialog.
void mainAd::openPrivacy() {
  disableSceneTouch();
  if (privacyBtn_) privacyBtn_->setVisible(false);
  if (link_) link_->setVisible(true);
  if (timeline_) timeline_->play("policyInComing", false);
  store()->setBoolForKey(keys::kIsAdShowing, true);
  policyShown_ = true;
  after(kTouchBackSeconds, [this] {
    enableSceneTouch();
    if (parentMenu_) parentMenu_->setEnabled(true);
  });
}

// Reached from the dialog's cross, its OK button and the back key. policyShown_ drops immediately,
// so another back key within the half second goes on to the exit dialog.
void mainAd::closePrivacy() {
  if (privacyBtn_) privacyBtn_->setVisible(true);
  if (link_) link_->setVisible(false);
  policyShown_ = false;
  if (timeline_) timeline_->play("policyOutGoing", false);
  after(kTouchBackSeconds, [this] {
    enableSceneTouch();
    store()->setBoolForKey(keys::kIsAdShowing, false);
    if (parentMenu_) parentMenu_->setEnabled(true);
  });
}

// The first matching case wins, so the order is the stacking order from front to back.
bool mainAd::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (busy_) return false;
  engine::Vec2 p = touch->getLocation();
  // The cross is a child of the image, so it is tested first; otherwise a press on it inside the
  // image would open the promoted app.
  if (canTouch() && adUp() && hit(adCross_, p)) {
    closeAd(false);
  } else if (canTouch() && adUp() && hit(ad_, p)) {
    closeAd(true);
  } else if (exit_.isShown()) {
    // This case does not ask canTouch: an open exit dialog keeps the scene's touches off, and
    // asking would leave its own buttons dead.
    exit_.press(p);
  } else if (canTouch() && newImg_ && newImg_->isVisible() && !policyShown_ && hit(newImg_, p)) {
    disableSceneTouch();
    // The app opened is the one whose cell is showing. thumbIndex_ stays within 0 to 3, matching
    // the four stored ids.
    storelink::openStorePage(newAppIds_[std::size_t(thumbIndex_)], "mainAd: rules file");
    after(kTouchBackSeconds, [this] {
      enableSceneTouch();
      if (parentMenu_) parentMenu_->setEnabled(true);
    });
  } else if (canTouch() && privacyBtn_ && privacyBtn_->isVisible() && hit(privacyBtn_, p)) {
    openPrivacy();
  } else if (canTouch() && policyShown_ && (hit(modalCross_, p) || hit(btnOk_, p))) {
    closePrivacy();
  } else if (canTouch() && link_ && link_->isVisible() && hit(link_, p)) {
    // Hidden before the page opens, so a second press cannot open it again. The dialog then slides
    // out as well.
    link_->setVisible(false);
    engine::Context::current().platform->openURL(kPrivacyPage);
    after(0.2f, [this] { enableSceneTouch(); });
    policyShown_ = false;
    if (timeline_) timeline_->play("policyOutGoing", false);
    if (privacyBtn_) privacyBtn_->setVisible(true);
  }
  return false;
}

// Follows the same front-to-back order as touches, but only busy_ can hold it back; the
// scene-touch flag is not consulted. With the promotion up, the first back key closes it, and a
// later one can reach the privacy or exit dialog.
void mainAd::onKeyReleased(engine::KeyCode key, engine::Event*) {
  if (key != engine::KeyCode::Back && key != engine::KeyCode::Backspace) return;
  if (busy_) return;
  if (adUp() && (adImageReady_ || thumbReady_)) {
    closeAd(false);
  } else if (policyShown_) {
    closePrivacy();
  } else {
    exit_.toggle();
  }
}

}  // namespace game
