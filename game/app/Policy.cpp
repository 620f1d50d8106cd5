/*
 * Resets the persisted settings to their launch values, then moves on to the splash screen. init()
 * does the writing, so the values are in place before the splash scene is built from
 * onEnterTransitionDidFinish().
 */
#include "game/app/Policy.h"

#include "engine/Context.h"
#include "engine/actions/Actions.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/services/KeyValueStore.h"
#include "game/app/ScreenFlow.h"
#include "game/app/SettingsKeys.h"
#include "game/toolkit/Creation.h"

namespace game {

engine::Scene* Policy::createScene() { return createSceneWithLayer<Policy>(); }

Policy* Policy::create() { return createWithBuildStep<Policy>(); }

bool Policy::init() {
  if (!loadAd::init()) return false;
  engine::Context& context = engine::Context::current();
  context.textures->removeAllTextures();
  engine::KeyValueStore* store = context.store;
  // Goes with the zero height below: no banner has been measured yet.
  store->setBoolForKey(keys::kScaleY, false);
  store->setIntegerForKey(keys::kAdData, 0);
  // Written whenever this screen is built, so music and effects start switched on whatever was
  // stored before.
  store->setBoolForKey(keys::kSoundState, true);
  store->setBoolForKey(keys::kEffectState, true);
  store->setBoolForKey(keys::kFirstStart, true);
  store->setBoolForKey(keys::kTouchState, true);
  store->setBoolForKey(keys::kBannerAllowed, false);
  store->setIntegerForKey(keys::kUseCase, 2);
  // Five seconds for the loading bar, then one second before the show step below.
  store->setIntegerForKey(keys::kLoad, 5);
  store->setIntegerForKey(keys::kShow, 1);
  return true;
}

void Policy::onEnterTransitionDidFinish() {
  loadAd::onEnterTransitionDidFinish();
  runAction(engine::Sequence::create(engine::DelayTime::create(0.4f),
                                     engine::CallFunc::create([this] { runScene(createSplashScene()); })));
}

}  // namespace game
