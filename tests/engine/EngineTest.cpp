/*
 * Takes whole Engine objects through launch, background and foreground, queued input and
 * destruction, and checks what this leaves in the clock, the current context and the running
 * scene. The engines are local objects, so they are destroyed when their block or test ends, and
 * two tests rely on that moment. Time moves when a test calls runFrame, runFrames or runSeconds.
 */
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/actions/Actions.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/HttpClient.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/ScreenCapture.h"
#include "tests/engine/DirectorTestWorld.h"

namespace enginetest {
namespace {

using namespace engine;

class CountingApp : public Application {
 public:
  explicit CountingApp(Engine& e) : engine_(e) {}
  bool applicationDidFinishLaunching() override {
    engine_.director().setAnimationInterval(1.0 / 30);
    engine_.director().runWithScene(Scene::create());
    return ++launched, true;
  }
  void applicationDidEnterBackground() override { engine_.director().stopAnimation(); }
  void applicationWillEnterForeground() override { engine_.director().startAnimation(); }
  Engine& engine_;
  int launched = 0;
};

TEST(EngineWorld, MakesItsContextCurrentAndRestoresThePreviousOne) {
  Context outer;
  ScopedContext scope(outer);
  {
    // Leaving this block destroys the engine, and the context made current by `scope` must be back
    // afterwards.
    Engine engine(DirectorWorld::options());
    EXPECT_EQ(&Context::current(), &engine.context());
    EXPECT_EQ(engine.context().director, &engine.director());
    // The cast to void pointers puts services of different types into one list.
    for (void* service :
         {static_cast<void*>(engine.context().store), static_cast<void*>(engine.context().audio),
          static_cast<void*>(engine.context().http), static_cast<void*>(engine.context().downloader),
          static_cast<void*>(engine.context().capture), static_cast<void*>(engine.context().platform),
          static_cast<void*>(engine.context().textures), static_cast<void*>(engine.context().scenes)})
      EXPECT_NE(service, nullptr);
    EXPECT_EQ(engine.context().renderer, nullptr) << "no backend, nothing draws";
  }
  EXPECT_EQ(&Context::current(), &outer);
}

TEST(EngineWorld, FramesAdvanceTheClockByTheIntervalAndBackgroundStopsTheGame) {
  Engine engine(DirectorWorld::options());
  CountingApp app(engine);
  ASSERT_TRUE(engine.launch(app));
  Scene* scene = engine.director().getRunningScene();
  scene->runAction(MoveBy::create(1.0f, Vec2(30, 0)));
  // Half a second is 15 frames of one unit each. The two seconds in the background add 60 frames
  // to the clock and nothing to the move, and the last half second completes it: 15 + 60 + 15 = 90
  // frames, or 3 seconds.
  engine.runSeconds(0.5);
  EXPECT_NEAR(engine.now(), 0.5, 1e-12);
  EXPECT_NEAR(scene->getPositionX(), 15, 1e-3);
  engine.enterBackground();
  engine.runSeconds(2);
  EXPECT_NEAR(scene->getPositionX(), 15, 1e-3);
  engine.enterForeground();
  engine.runSeconds(0.5);
  EXPECT_NEAR(scene->getPositionX(), 30, 1e-3);
  EXPECT_NEAR(engine.now(), 3.0, 1e-12);
  EXPECT_EQ(engine.clock().frameCount(), 90u);
}

TEST(EngineWorld, ShutdownWithARunningFadeAndPendingRepliesIsClean) {
  Engine engine(DirectorWorld::options());
  engine.director().runWithScene(Scene::create());
  engine.runFrames(1);
  engine.director().replaceScene(Scene::create());
  engine.runFrames(3);
  bool called = false;
  engine.context().capture->captureScreen([&](bool, const std::string&) { called = true; }, "x.png");
  engine.runFrames(2);
  EXPECT_TRUE(called) << "a capture without pixels reports failure in a later frame";
  // This fade is two frames old at the end of the test, and no frame runs after the request below,
  // so the engine is destroyed with both still open. The reply handler fails the test if it is
  // called.
  engine.director().replaceScene(Scene::create());
  engine.runFrames(2);
  engine.context().http->get("http://127.0.0.1:9/", "late",
                             [](const HttpResponse&) { FAIL() << "reply after shutdown"; });
}

TEST(EngineWorld, QueuedInputArrivesInTheFrameAndItsActionsMoveFromTheNext) {
  Engine engine(DirectorWorld::options());
  Scene* scene = Scene::create();
  engine.director().runWithScene(scene);
  int downs = 0;
  auto* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](Touch*, Event*) {
    ++downs;
    scene->runAction(MoveBy::create(1.0f, Vec2(30, 0)));
    return true;
  };
  engine.events().addEventListenerWithSceneGraphPriority(listener, scene);
  // Queuing does not call the listener; the next frame does. The action starts in that frame
  // without moving yet, and the frame after it moves the scene by 30 / 30 = 1.
  engine.queueTouch(TouchPhase::Began, 0, Vec2(10, 10));
  EXPECT_EQ(downs, 0);
  engine.runFrame();
  EXPECT_EQ(downs, 1);
  EXPECT_FLOAT_EQ(scene->getPositionX(), 0);
  engine.runFrame();
  EXPECT_NEAR(scene->getPositionX(), 1, 1e-3);
}

}  // namespace
}  // namespace enginetest

TEST(EngineWorld, ABackendThatCannotBeOpenedFallsBackToTheDefault) {
  engine::Engine::Options options;
  // A null result stands for a service that failed to open; construction must go on and fill the
  // gap.
  options.audio = [](engine::Engine&) -> std::unique_ptr<engine::AudioEngine> { return nullptr; };
  options.store = [](engine::Engine&) -> std::unique_ptr<engine::KeyValueStore> { return nullptr; };
  engine::Engine world(std::move(options));
  ASSERT_NE(world.context().audio, nullptr);
  ASSERT_NE(world.context().store, nullptr);
  EXPECT_EQ(world.context().audio->playEffect("none.mp3", false, 1, 0, 1), 0u);
}
