#include "game/ads/exitMenu.h"

#include <new>

#include "engine/Context.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/director/Director.h"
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
#include "game/ads/AdMessages.h"
#include "game/ads/Promotion.h"
#include "game/ads/StoreLink.h"
#include "game/app/SettingsKeys.h"

namespace game {
namespace {

constexpr float kBusySeconds = 3.0f;
constexpr float kTouchBackSeconds = 0.5f;
constexpr float kIconSize = 200;  // the icon sheet holds 2 x 2 icons of 200 x 200
constexpr int kKeyPriority = 3;

engine::KeyValueStore* store() { return engine::Context::current().store; }

engine::Rect iconRect(int column, int row) {
  return engine::Rect(kIconSize * float(column), kIconSize * float(row), kIconSize, kIconSize);
}

}  // namespace

exitMenu* exitMenu::createExitMenu(engine::Menu* menu, engine::Node* layer) { return create(menu, layer); }

exitMenu* exitMenu::create(engine::Menu* menu, engine::Node* layer) {
  exitMenu* object = new (std::nothrow) exitMenu();
  if (!object) return nullptr;
  if (!object->init(menu, layer)) {
    object->release();
    return nullptr;
  }
  object->autorelease();
  return object;
}

bool exitMenu::init(engine::Menu* menu, engine::Node* layer) {
  if (!loadAd::init()) return false;
  parentMenu_ = menu;
  parentLayer_ = layer;

  engine::KeyValueStore* s = store();
  isOnMain_ = s->getBoolForKey(keys::kIsOnMain, false);
  isOnLoading_ = s->getBoolForKey(keys::kIsOnLoading, false);
  exitImageReady_ = s->getBoolForKey(keys::kDownloadExitImageComplete, false);

  auto* touches = engine::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  touches->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
    return onTouchBegan(touch, event);
  };
  engine::Context::current().events->addEventListenerWithSceneGraphPriority(touches, this);

  Promotion::instance()->callForLinks();

  ads::sendAdSignal(ads::kShowAd);
  if (parentLayer_) setSceneScale(parentLayer_);
  if (isOnMain_ || isOnLoading_) {
    ads::sendAdSignal(ads::kHideAd);
    if (parentLayer_) parentLayer_->setScaleY(1.0f);
  }

  busy_ = true;
  row_ = 0;
  disableSceneTouch();
  // An open dialog keeps the scene's touches off until it closes.
  runAction(
      engine::Sequence::create(engine::DelayTime::create(kBusySeconds), engine::CallFunc::create([this] {
                                 busy_ = false;
                                 if (!isShown_) enableSceneTouch();
                               })));

  if (!exitImageReady_) {
    loadDefault();
  } else {
    engine::WeakPtr<exitMenu> self(this);
    Promotion::requestFile(Promotion::kExitFilePath,
                           [self](engine::HttpClient* client, const engine::HttpResponse* response) {
                             if (exitMenu* menu = self.get()) menu->onHttpRequestCompleted(client, response);
                           });
  }
  return true;
}

bool exitMenu::loadLayout(const char* fileName) {
  root_ = engine::SceneReader::createNode(fileName);
  if (!root_) return false;  // the reader has logged why
  root_->setPosition(480, 320);
  root_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  root_->setGlobalZOrder(20);
  addChild(root_, 0);
  timeline_ = engine::SceneReader::createTimeline(fileName);
  if (timeline_) {
    root_->runAction(timeline_);
    timeline_->gotoFrameAndPause(0);
  }
  text_ = root_->getChildByName("text");
  if (!text_) engine::logError("exitMenu: no node 'text' in '%s'", fileName);
  return true;
}

void exitMenu::takePlainHandles() {
  rateus_ = nullptr;
  exitAd0_ = exitAd1_ = nullptr;
  yes_ = no_ = nullptr;
  if (!text_) return;
  if (engine::Node* question = text_->getChildByName("Sprite_1"))
    question->setPosition(question->getPosition() + engine::Vec2(0, 80));
  yes_ = text_->getChildByName("yes");
  no_ = text_->getChildByName("no");
}

void exitMenu::loadDefault() {
  isShown_ = false;
  busy_ = false;
  registerKeyListener();
  if (loadLayout(kPlainFile)) takePlainHandles();
}

void exitMenu::onHttpRequestCompleted(engine::HttpClient*, const engine::HttpResponse* response) {
  if (root_) return;  // a layout is already up
  if (!response || !response->succeeded || response->statusCode != 200 || !exitImageReady_) {
    loadDefault();
    return;
  }
  std::string exitText = store()->getStringForKey(keys::kRulesExitMetaResponce, keys::kNull);
  if (!loadLayout(kWideFile)) {
    loadDefault();
    return;
  }
  if (text_) {
    rateus_ = text_->getChildByName("rateus");
    yes_ = text_->getChildByName("yes");
    no_ = text_->getChildByName("no");
    exitAd0_ = dynamic_cast<engine::Sprite*>(text_->getChildByName("exitAd_0"));
    exitAd1_ = dynamic_cast<engine::Sprite*>(text_->getChildByName("exitAd_1"));
  }
  exitFile_ = promo::parseExitFile(exitText);
  registerKeyListener();

  std::string imagePath = store()->getStringForKey(keys::kExitImagePath, keys::kNull);
  bool iconsShown = false;
  if (imagePath != keys::kNull && exitAd0_ && exitAd1_) {
    exitAd0_->setTexture(imagePath);
    exitAd1_->setTexture(imagePath);
    iconsShown = exitAd0_->getTexture() && exitAd1_->getTexture();
    if (!iconsShown) engine::logError("exitMenu: icon sheet '%s' could not be loaded", imagePath.c_str());
  }
  if (iconsShown) {
    exitAd0_->setTextureRect(iconRect(0, 0));
    exitAd1_->setTextureRect(iconRect(1, 0));
    return;
  }
  // Without a usable icon sheet the dialog offers only yes and no (the key listener is
  // registered already, so loadDefault adds no second one).
  root_->removeFromParent();
  root_ = nullptr;
  timeline_ = nullptr;
  text_ = nullptr;
  rateus_ = yes_ = no_ = nullptr;
  exitAd0_ = exitAd1_ = nullptr;
  loadDefault();
}

void exitMenu::registerKeyListener() {
  keyListenerWanted_ = true;
  if (!keyListener_) {
    keyListener_ = engine::EventListenerKeyboard::create();
    keyListener_->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
      onKeyReleased(key, event);
    };
  }
  if (!keyListener_->isRegistered())
    engine::Context::current().events->addEventListenerWithFixedPriority(keyListener_.get(), kKeyPriority);
}

void exitMenu::removeKeyListener() {
  if (keyListener_ && keyListener_->isRegistered())
    if (engine::Context* context = engine::Context::currentOrNull())
      context->events->removeEventListener(keyListener_.get());
}

void exitMenu::onEnter() {
  loadAd::onEnter();
  if (keyListenerWanted_) registerKeyListener();
}

void exitMenu::onExit() {
  removeKeyListener();
  loadAd::onExit();
}

exitMenu::~exitMenu() { removeKeyListener(); }

void exitMenu::onKeyReleased(engine::KeyCode key, engine::Event*) {
  if (key != engine::KeyCode::Back && key != engine::KeyCode::Backspace) return;
  if (!root_) return;
  if (isShown_)
    closeSequence();
  else
    open();
}

void exitMenu::open() {
  if (exitAd0_ && exitAd1_) {
    row_ = int(engine::rand48() % 2);
    exitAd0_->setTextureRect(iconRect(0, row_));
    exitAd1_->setTextureRect(iconRect(1, row_));
  }
  isShown_ = true;
  ads::sendAdSignal(ads::kHideAd);
  if (parentLayer_) parentLayer_->setScaleY(1.0f);
  disableSceneTouch();
  if (timeline_) timeline_->play("exitIn", false);
  if (parentMenu_) parentMenu_->setEnabled(false);
}

void exitMenu::closeSequence() {
  isShown_ = false;
  isOnLoading_ = store()->getBoolForKey(keys::kIsOnLoading, false);
  ads::sendAdSignal(ads::kShowAd);
  if (parentLayer_) setSceneScale(parentLayer_);
  if (isOnMain_ || isOnLoading_) {
    ads::sendAdSignal(ads::kHideAd);
    if (parentLayer_) parentLayer_->setScaleY(1.0f);
  }
  runAction(engine::Sequence::create(engine::DelayTime::create(kTouchBackSeconds),
                                     engine::CallFunc::create([this] { enableSceneTouch(); })));
  if (timeline_) timeline_->play("exitOut", false);
  if (parentMenu_) parentMenu_->setEnabled(true);
}

void exitMenu::openStoreAfterClose(const std::string& id) {
  closeSequence();
  storelink::openStorePage(id, "exitMenu: exit file");
}

bool exitMenu::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // A hidden dialog has no buttons to press.
  if (busy_ || !isShown_ || !text_) return false;
  engine::Vec2 p = text_->convertToNodeSpace(touch->getLocation());
  auto hit = [p](engine::Node* button) { return button && button->getBoundingBox().containsPoint(p); };
  if (hit(no_)) {
    closeSequence();
  } else if (hit(rateus_)) {
    closeSequence();
    storelink::openStorePage(storelink::kOwnAppId, "exitMenu: rate us");
  } else if (hit(exitAd0_)) {
    openStoreAfterClose(exitFile_.ids[row_ == 0 ? 0 : 2]);
  } else if (hit(exitAd1_)) {
    openStoreAfterClose(exitFile_.ids[row_ == 0 ? 1 : 3]);
  } else if (hit(yes_)) {
    engine::Context& context = engine::Context::current();
    context.director->end();
    context.platform->endProcess(0);
  }
  return false;
}

}  // namespace game
