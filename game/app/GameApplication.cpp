/*
 * Prepares the GL context, the view and the asset search paths, then starts the first scene; going
 * to the background and returning only stop and restart the frame loop.
 */
#include "game/app/GameApplication.h"

#include "engine/Context.h"
#include "engine/director/Director.h"
#include "engine/director/View.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/services/KeyValueStore.h"
#include "game/app/Policy.h"
#include "game/app/SettingsKeys.h"

namespace game {
namespace {

// Appended after the default root, in this order.
constexpr const char* kSearchPaths[] = {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"};

}  // namespace

void GameApplication::initGLContextAttrs() {
  engine::Application::setGLContextAttrs(engine::GLContextAttrs{8, 8, 8, 8, 24, 8});
}

bool GameApplication::applicationDidFinishLaunching() {
  engine::Context& context = engine::Context::current();
  engine::Director* director = context.director;
  // A view that is already set is kept.
  if (!director->getOpenGLView()) director->setOpenGLView(engine::View::create("thisGame"));
  director->setDisplayStats(false);
  director->setAnimationInterval(1.0 / 30);
  // ExactFit stretches the 960 by 640 design to fill the screen, so (480, 320) is the centre on
  // every device.
  director->getOpenGLView()->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::ExactFit);
  for (const char* path : kSearchPaths) context.files->addSearchPath(path);

  engine::Scene* scene = Policy::createScene();
  // Cleared before the scene runs, so a true value left by an earlier session is gone once the
  // scene starts.
  context.store->setBoolForKey(keys::kIsAdLoaded, false);
  director->runWithScene(scene);
  return true;
}

void GameApplication::applicationDidEnterBackground() { engine::Context::current().director->stopAnimation(); }

void GameApplication::applicationWillEnterForeground() { engine::Context::current().director->startAnimation(); }

}  // namespace game
