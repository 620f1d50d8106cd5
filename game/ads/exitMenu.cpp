/*
 * Ties the exit dialog to its host layer: dialog_ owns the layout, while the code here decides
 * which layout to load and when input may reach it. init blocks input, then either loads the plain
 * layout at once or requests the exit file, whose reply makes the choice. Afterwards a released
 * key toggles the dialog and a touch is handed to it by position. busy_ holds back touches only;
 * the key path does not look at it.
 */
#include "game/ads/exitMenu.h"

#include "engine/Context.h"
#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/KeyCode.h"
#include "engine/events/Touch.h"
#include "engine/services/HttpClient.h"
#include "engine/services/KeyValueStore.h"
#include "game/ads/Promotion.h"
#include "game/app/SettingsKeys.h"
#include "game/toolkit/Creation.h"

namespace game {
namespace {

constexpr float kBusySeconds = 3.0f;

}  // namespace

exitMenu* exitMenu::createExitMenu(engine::Menu* menu, engine::Node* layer) { return create(menu, layer); }

exitMenu* exitMenu::create(engine::Menu* menu, engine::Node* layer) {
  return createWithBuildStep<exitMenu>(menu, layer);
}

bool exitMenu::init(engine::Menu* menu, engine::Node* layer) {
  if (!loadAd::init()) return false;
  dialog_.attach(menu, layer, ExitDialog::MainKey::ReadOnce);
  exitImageReady_ = engine::Context::current().store->getBoolForKey(keys::kDownloadExitImageComplete, false);

  auto* touches = engine::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  touches->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
    return onTouchBegan(touch, event);
  };
  engine::Context::current().events->addEventListenerWithSceneGraphPriority(touches, this);

  Promotion::instance()->callForLinks();
  dialog_.fitBanner();

  busy_ = true;
  disableSceneTouch();
  // An open dialog keeps the scene's touches off until it closes.
  runAction(
      engine::Sequence::create(engine::DelayTime::create(kBusySeconds), engine::CallFunc::create([this] {
                                 busy_ = false;
                                 if (!dialog_.isShown()) enableSceneTouch();
                               })));

  // loadDefault clears busy_ at once, so the plain dialog takes presses right away, while the
  // scene's own touches still wait for the 3 s action above.
  if (!exitImageReady_) {
    loadDefault();
  } else {
    // The reply can arrive after the layer is gone. The weak pointer then yields null and the
    // reply is dropped.
    engine::WeakPtr<exitMenu> self(this);
    Promotion::requestFile(Promotion::kExitFilePath,
                           [self](engine::HttpClient* client, const engine::HttpResponse* response) {
                             if (exitMenu* menu = self.get()) menu->onHttpRequestCompleted(client, response);
                           });
  }
  return true;
}

void exitMenu::loadDefault() {
  busy_ = false;
  dialog_.listenForKeys();
  dialog_.loadPlain();
}

void exitMenu::onHttpRequestCompleted(engine::HttpClient*, const engine::HttpResponse* response) {
  if (dialog_.getRoot()) return;  // a layout is already up
  // exitImageReady_ is the value init read, so an icon sheet stored later counts only for the next
  // exitMenu.
  bool fetched = response && response->succeeded && response->statusCode == 200 && exitImageReady_;
  // Without the file or a usable icon sheet the dialog offers only yes and no.
  if (!fetched || !dialog_.loadWide()) loadDefault();
}

void exitMenu::onEnter() {
  loadAd::onEnter();
  dialog_.resumeKeys();
}

void exitMenu::onExit() {
  // Keys stop before the base class leaves the stage, mirroring onEnter, which resumes them last.
  dialog_.stopKeys();
  loadAd::onExit();
}

exitMenu::~exitMenu() = default;  // the dialog lets go of the key listener

void exitMenu::onKeyReleased(engine::KeyCode key, engine::Event*) {
  if (key != engine::KeyCode::Back && key != engine::KeyCode::Backspace) return;
  dialog_.toggle();
}

bool exitMenu::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // A hidden dialog has no buttons to press.
  if (!busy_) dialog_.press(touch->getLocation());
  return false;
}

}  // namespace game
