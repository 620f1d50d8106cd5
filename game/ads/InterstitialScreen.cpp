// The loading screen that covers a level while an interstitial ad is requested and
// shown, timed by the persisted "useCase", "load" and "show".
#include "engine/Context.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/services/KeyValueStore.h"
#include "engine/ui/Menu.h"
#include "game/ads/AdMessages.h"
#include "game/app/SettingsKeys.h"
#include "game/bridge/NDKHelper.h"
#include "game/toolkit/loadAd.h"

namespace game {
namespace {

engine::KeyValueStore* store() { return engine::Context::current().store; }

}  // namespace

// Keeps the layer and menu for the later timed steps and bridge callbacks, so both must stay alive
// until the screen is down. The menu may be null; the layer may not, because showImage adds to it
// unchecked.
void loadAd::loadInterAd(engine::Node* layer, engine::Menu* menu) {
  coveredLayer_ = layer;
  coveredMenu_ = menu;
  showImage();
}

void loadAd::showImage() {
  engine::Size visible = engine::Context::current().director->getVisibleSize();
  float w = visible.width, h = visible.height;

  loadingBackground_ = engine::Sprite::create("Adloading/bg.png");
  loadingBackground_->setPosition(0, 0);
  // With its lower left corner at the layer's origin, the background gives its children the
  // layer's coordinates, so points worked out from the visible size fit unchanged.
  loadingBackground_->setAnchorPoint(engine::Vec2(0, 0));
  coveredLayer_->addChild(loadingBackground_, 9);
  if (coveredMenu_) coveredMenu_->setEnabled(false);

  // The bar sits 34% of the height below the centre and the text board 13% above it: h = 1000
  // gives y = 160 and y = 630.
  p1_ = engine::Vec2(w / 2, h / 2 - h * 34 / 100);
  p2_ = engine::Vec2(w / 2, h / 2 + h * 13 / 100);

  store()->setBoolForKey(keys::kIsOnLoading, true);
  ads::sendAdSignal(ads::kHideAd);
  coveredLayer_->setScaleY(1.0f);

  engine::Sprite* inner = engine::Sprite::create("Adloading/bg.png");
  inner->setPosition(w / 2, h / 2);
  if (w < h) inner->setRotation(90);
  loadingBackground_->addChild(inner, 1);

  textBoard_ = engine::Sprite::create("Adloading/textBg.png");
  textBoard_->setPosition(p2_);
  loadingBackground_->addChild(textBoard_, 2);
  engine::Size board = textBoard_->getContentSize();
  // p3_ and p4_ are in the board's coordinates, since the publisher and title are its children: a
  // board 200 high puts them at y = 151.4 and y = 92.6.
  p3_ = engine::Vec2(board.width * 0.5f, float(board.height * 0.5f + double(board.height) * 25.7 / 100));
  p4_ = engine::Vec2(board.width * 0.5f, float(board.height * 0.5f - double(board.height) * 3.7 / 100));

  publisher_ = engine::Sprite::create("Adloading/pub.png");
  publisher_->setPosition(p3_);
  textBoard_->addChild(publisher_, 2);
  title_ = engine::Sprite::create("Adloading/title.png");
  title_->setPosition(p4_);
  textBoard_->addChild(title_, 2);

  strip_ = engine::Sprite::create("Adloading/strip.png");
  strip_->setPosition(p1_);
  loadingBackground_->addChild(strip_, 3);

  progressBar_ = engine::ProgressTimer::create(engine::Sprite::create("Adloading/bar.png"));
  progressBar_->setType(engine::ProgressTimer::Type::Bar);
  progressBar_->setPosition(p1_);
  progressBar_->setBarChangeRate(engine::Vec2(1, 0));
  progressBar_->setMidpoint(engine::Vec2(0, 0.5f));
  progressBar_->setPercentage(0);
  loadingBackground_->addChild(progressBar_, 2);

  titleParticles_ = engine::ParticleSystemQuad::create("Adloading/title.plist");
  titleParticles_->setPosition(textBoard_->getPosition());
  loadingBackground_->addChild(titleParticles_, 2);
  titleParticles_->resetSystem();

  // Each sequence moves out and back by the same amount, so the title does not drift. The vertical
  // cycle takes 2 s and the horizontal one 4.2 s, so the combined path repeats only after 42 s.
  title_->runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::MoveBy::create(1.0f, engine::Vec2(0, 10)), engine::MoveBy::create(1.0f, engine::Vec2(0, -10)))));
  title_->runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::MoveBy::create(2.1f, engine::Vec2(5, 0)), engine::MoveBy::create(2.1f, engine::Vec2(-5, 0)))));

  NDKHelper::RemoveSelectorsInGroup(ads::kAdGroup);
  NDKHelper::AddSelector(ads::kAdGroup, ads::kReturnFromAD, bridgeSelector(&loadAd::returnFromAD), coveredLayer_);
  ads::sendAdRequest(ads::kRequestInterstitial);

  // The fallbacks 2, 5 and 1 apply only while nothing is stored; Promotion overwrites all three
  // keys with each rules file it accepts.
  int useCase = store()->getIntegerForKey(keys::kUseCase, 2);
  int load = store()->getIntegerForKey(keys::kLoad, 5);
  int show = store()->getIntegerForKey(keys::kShow, 1);
  // This case shows no progress: the ad is asked for after 0.2 s and the screen goes 0.2 s later.
  if (useCase == 3) {
    runAction(engine::Sequence::create(
        engine::DelayTime::create(0.2f), engine::CallFunc::create([this] { showStep(); }),
        engine::DelayTime::create(0.2f), engine::CallFunc::create([this] {
          finishLoading("i am back form another hell");
          takeDownScreen();
        })));
    return;
  }
  if (useCase != 1 && useCase != 2) {
    // Nothing else would ever take the screen down: time it as the default case does.
    engine::log("useCase %d is unknown; the loading screen closes as in useCase 2", useCase);
  }
  // With load = 5 the bar waits 1 s, fills for 5 s, then calls finishLoading at 6 s and
  // takeDownScreen at 6.2 s. The sequence runs on the bar itself so that onCloseReturn can cancel
  // it by stopping the bar's actions.
  progressBar_->runAction(engine::Sequence::create(
      engine::DelayTime::create(1.0f), engine::ProgressTo::create(float(load), 100),
      engine::CallFunc::create([this] { finishLoading("i am back form hell"); }), engine::DelayTime::create(0.2f),
      engine::CallFunc::create([this] { takeDownScreen(); })));
  // With show = 1 the ad is asked for at 2 s, while the bar is filling.
  runAction(engine::Sequence::create(engine::DelayTime::create(float(show + 1)),
                                     engine::CallFunc::create([this] { showStep(); })));
}

// Clearing the group first drops returnFromAD before onCloseReturn takes its place.
void loadAd::showStep() {
  NDKHelper::RemoveSelectorsInGroup(ads::kAdGroup);
  NDKHelper::AddSelector(ads::kAdGroup, ads::kOnCloseReturn, bridgeSelector(&loadAd::onCloseReturn), coveredLayer_);
  ads::sendAdRequest(ads::kLoadInterstitial);
}

void loadAd::finishLoading(const char* logLine) {
  store()->setBoolForKey(keys::kIsOnLoading, false);
  ads::sendAdSignal(ads::kShowAd);
  setSceneScale(coveredLayer_);
  engine::log("%s", logLine);
}

void loadAd::takeDownScreen() {
  // Both the timed steps and onCloseReturn lead here, so the pointer tells whether the screen
  // still stands. Removing the background takes its children with it, hence the pointers to them
  // are cleared together.
  if (loadingBackground_) {
    loadingBackground_->removeFromParentAndCleanup(true);
    loadingBackground_ = nullptr;
    strip_ = textBoard_ = publisher_ = title_ = nullptr;
    titleParticles_ = nullptr;
    progressBar_ = nullptr;
  }
  if (coveredMenu_) coveredMenu_->setEnabled(true);
}

void loadAd::returnFromAD(engine::Node* node, void* data) { engine::log("i am called returnFromAD"); }

void loadAd::onCloseReturn(engine::Node* node, void* data) {
  engine::log("i am called onCloseReturn");
  // The bar is null when the timer took the screen down first; otherwise its sequence must stop,
  // or finishLoading would still run after the close.
  if (progressBar_) progressBar_->stopAllActions();
  setSceneScale(coveredLayer_);
  store()->setBoolForKey(keys::kIsOnLoading, false);
  takeDownScreen();
}

}  // namespace game
