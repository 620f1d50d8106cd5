/*
 * Wraps one layer in a new scene, stores the given name on it and logs that name once the entering
 * transition has finished. If the layer cannot be built, the scene comes back empty rather than
 * null.
 */
#include "game/app/StandInScreen.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/toolkit/Creation.h"

namespace game {

engine::Scene* StandInScreen::createScene(const std::string& name) {
  engine::Scene* scene = engine::Scene::create();
  if (StandInScreen* layer = createWithBuildStep<StandInScreen>()) {
    layer->screenName_ = name;
    layer->setName(name);
    scene->addChild(layer);
  }
  return scene;
}

bool StandInScreen::init() { return loadAd::init(); }

void StandInScreen::onEnterTransitionDidFinish() {
  loadAd::onEnterTransitionDidFinish();
  engine::log("stand-in screen '%s' is ready", screenName_.c_str());
}

}  // namespace game
