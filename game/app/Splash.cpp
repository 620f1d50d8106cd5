/*
 * Shows the animated logo with particles and a jingle while the promotion links are requested,
 * then leaves for the main menu. init() clears the stored promotion, starts the request and sets
 * the timeout, which alone decides when the splash ends. timeoutStep() cancels open requests and
 * calls loadNextScene(), where leaving_ lets the exit happen only once. The visible show starts
 * separately, when the entry transition has finished.
 */
#include "game/app/Splash.h"

#include "engine/Context.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/scenefile/Timeline.h"
#include "engine/services/HttpClient.h"
#include "engine/services/KeyValueStore.h"
#include "game/ads/Promotion.h"
#include "game/app/ScreenFlow.h"
#include "game/app/SettingsKeys.h"
#include "game/toolkit/Creation.h"

namespace game {
namespace {

constexpr const char* kLogoFile = "splashLandVostrel.csb";
constexpr const char* kLogoAnimation = "timeLineSN";
constexpr const char* kPodiumParticles = "particles/onPodium.plist";
constexpr const char* kJingle = "allPubSounds/vostrel.mp3";
constexpr float kTimeoutSeconds = 5.0f;
// Added to the timeout: 5 + 1 gives about 6 s of splash in all.
constexpr float kLeaveDelaySeconds = 1.0f;

}  // namespace

engine::Scene* Splash::createScene() { return createSceneWithLayer<Splash>(); }

Splash* Splash::create() { return createWithBuildStep<Splash>(); }

bool Splash::init() {
  if (!loadAd::init()) return false;
  engine::Context& context = engine::Context::current();
  context.textures->removeAllTextures();
  // Has to run before callForLinks() below, or it could wipe results that were just fetched.
  resetPromotionState();

  podiumParticles_ = engine::ParticleSystemQuad::create(kPodiumParticles);
  podiumParticles_->setPosition(480, 270);
  addChild(podiumParticles_, 6);
  // Kept quiet until onEnterTransitionDidFinish() restarts it a second into the show.
  podiumParticles_->stopSystem();

  logoNode_ = engine::SceneReader::createNode(kLogoFile);
  if (logoNode_) {
    logoTimeline_ = engine::SceneReader::createTimeline(kLogoFile);
    logoNode_->setPosition(480, 320);
    logoNode_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    addChild(logoNode_, 0);
    if (logoTimeline_) {
      // Rests on the first frame until the entry transition is over and the logo animation plays.
      logoTimeline_->gotoFrameAndPause(0);
      logoNode_->runAction(logoTimeline_);
    }
  }

  Promotion::instance()->callForLinks();  // reports nothing back to the splash

  // Without a logo the timeout still has to run, so it falls back to the layer.
  engine::Node* timer = logoNode_ ? logoNode_ : this;
  timer->runAction(engine::Sequence::create(engine::DelayTime::create(kTimeoutSeconds),
                                            engine::CallFunc::create([this] { timeoutStep(); })));
  return true;
}

// Every start forgets the promotion of the previous run until it has been fetched again.
void Splash::resetPromotionState() {
  // The texts and paths get the kNull marker instead of being removed, so readers find "NULL"
  // where nothing has been fetched.
  engine::KeyValueStore* store = engine::Context::current().store;
  for (const char* key : {keys::kRulesMetaResponce, keys::kRulesExitMetaResponce, keys::kExitImagePath,
                          keys::kAdImagePath, keys::kNewImagePath})
    store->setStringForKey(key, keys::kNull);
  // Downloads count as running from the start, with none of the three images complete.
  store->setBoolForKey(keys::kLoadingImages, true);
  store->setBoolForKey(keys::kDownloadAdImageComplete, false);
  store->setBoolForKey(keys::kDownloadExitImageComplete, false);
  store->setBoolForKey(keys::kDownloadThumbImageComplete, false);
}

void Splash::timeoutStep() {
  if (leaving_) return;
  // Drops the rule requests still in flight: their replies never arrive. Image
  // downloads go through the downloader and carry on.
  if (engine::HttpClient* http = engine::Context::current().http) http->cancelAll();
  loadNextScene();
}

void Splash::loadNextScene() {
  // Checked here as well as in timeoutStep(), so a direct call cannot schedule a second exit.
  if (leaving_) return;
  engine::log("load next scene crash");
  // Set before the delay starts, so calls during that second are already turned away.
  leaving_ = true;
  runAction(engine::Sequence::create(engine::DelayTime::create(kLeaveDelaySeconds),
                                     engine::CallFunc::create([this] {
                                       // Input stays alive during the delay and is cut just before
                                       // the scene change.
                                       engine::Context::current().events->removeAllEventListeners();
                                       runScene(createMainMenuScene());
                                     })));
}

void Splash::onEnterTransitionDidFinish() {
  loadAd::onEnterTransitionDidFinish();
  if (logoTimeline_) logoTimeline_->play(kLogoAnimation, false);
  // The particles and the jingle start together, one second after the logo animation begins.
  runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([this] {
                                       podiumParticles_->resetSystem();
                                       playEffect(kJingle, false);
                                     }),
                                     engine::DelayTime::create(1.66f)));
}

}  // namespace game
