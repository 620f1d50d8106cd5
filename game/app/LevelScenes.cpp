// The one table from a level's position in the level order to its scene.
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/app/ScreenFlow.h"
#include "game/levels/GamePlaySceneDressUp.h"
#include "game/levels/GamePlaySceneEight.h"
#include "game/levels/GamePlaySceneFirst.h"
#include "game/levels/GamePlaySceneMakeUp.h"
#include "game/levels/GamePlaySceneNinth.h"
#include "game/levels/GamePlaySceneSecond.h"
#include "game/levels/GamePlaySceneSeventh.h"
#include "game/levels/GamePlaySceneSixth.h"
#include "game/levels/GamePlaySceneThird.h"
#include "game/levels/GamePlaySceneTenth.h"
#include "game/toolkit/Creation.h"
#include "game/toolkit/loadAd.h"

namespace game {
namespace {

// An empty level screen standing where a level is not built yet. Each level has its own
// class of the real level's name, so a scene change names the level it leads to.
class StandInLevel : public loadAd {
 public:
  bool init() override { return loadAd::init(); }
  void onEnterTransitionDidFinish() override {
    loadAd::onEnterTransitionDidFinish();
    engine::log("stand-in level '%s' is ready", getName().c_str());
  }
};


template <class T>
engine::Scene* standIn(const char* name) {
  engine::Scene* scene = engine::Scene::createWithPhysics();
  if (T* layer = createWithBuildStep<T>()) {
    layer->setName(name);
    scene->addChild(layer);
  }
  return scene;
}

}  // namespace

engine::Scene* createLevelScene(int n) {
  switch (n) {
    case 1: return GamePlaySceneSecond::createScene();
    case 2: return GamePlaySceneFirst::createScene();
    case 3: return GamePlaySceneThird::createScene();
    case 4: return GamePlaySceneSixth::createScene();
    case 5: return GamePlaySceneSeventh::createScene();
    case 6: return GamePlaySceneMakeUp::createScene();
    case 7: return GamePlaySceneDressUp::createScene();
    case 8: return GamePlaySceneEight::createScene();
    case 9: return GamePlaySceneNinth::createScene();
    case 10: return GamePlaySceneTenth::createScene();
    default: return nullptr;
  }
}

}  // namespace game
