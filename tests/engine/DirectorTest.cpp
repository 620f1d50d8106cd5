/*
 * Runs an engine frame by frame on simulated time and checks the director's loop control,
 * coordinate conversion, touch delivery and drawing. The fixtures build on DirectorWorld and
 * differ in the engine options they pass: a wider frame, or a backend and a capture service that
 * count what they are asked to do. Tests that need nodes start a scene first, advance it with
 * frames() at 1/30 second a frame, then read positions, trace lines or counters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/ScreenCapture.h"
#include "tests/engine/DirectorTestWorld.h"

namespace enginetest {
namespace {

using namespace engine;

// Within this namespace the fixture hides engine::Director, even with the using directive, so the
// tests reach the real director through the inherited director() accessor.
class Director : public DirectorWorld {};

TEST_F(Director, StopAnimationFreezesActionsUntilStarted) {
  HookLayer* layer = nullptr;
  director().runWithScene(sceneWithLayer(&layer));
  layer->runAction(MoveBy::create(1.0f, Vec2(30, 0)));
  frames(10);
  EXPECT_NEAR(layer->getPositionX(), 10, 1e-3);
  director().stopAnimation();
  double before = engine_.now();
  // The first ten frames moved the layer by 30 * 10 / 30 = 10. Sixty more are two seconds, longer
  // than the rest of the move, so the action would reach 30 here if it still ran.
  frames(60);
  EXPECT_NEAR(layer->getPositionX(), 10, 1e-3);
  EXPECT_NEAR(engine_.now() - before, 2.0, 1e-9) << "simulated time still passes";
  director().startAnimation();
  frames(5);
  EXPECT_NEAR(layer->getPositionX(), 15, 1e-3);
}

TEST_F(Director, EndStopsTheLoop) {
  HookLayer* layer = nullptr;
  director().runWithScene(sceneWithLayer(&layer));
  layer->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this] { director().end(); })));
  // The cap turns a loop that never ends into a failure instead of a hang.
  int ran = 0;
  while (engine_.runFrame()) ASSERT_LT(++ran, 100);
  EXPECT_TRUE(director().isEnded());
  EXPECT_FALSE(engine_.runFrame());
  unsigned long frames = director().getTotalFrames();
  engine_.runFrames(10);
  EXPECT_EQ(director().getTotalFrames(), frames);
}

TEST_F(Director, QueuedTasksRunAtTheStartOfTheNextFrameAndThePoolDrainsAtItsEnd) {
  director().runWithScene(sceneWithLayer(nullptr));
  int ran = 0;
  engine_.mainQueue().post([&] { ++ran; });
  EXPECT_EQ(ran, 0);
  // The weak pointer does not keep the node alive, so it shows when the pool gives up the last
  // reference.
  WeakPtr<Node> loose(Node::create());
  frames(1);
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(loose) << "an autoreleased node nobody holds is gone after the frame";
}

TEST_F(Director, GeometryOfTheDesignArea) {
  EXPECT_EQ(director().getWinSize(), Size(960, 640));
  EXPECT_EQ(director().getVisibleSize(), Size(960, 640));
  EXPECT_EQ(director().getVisibleOrigin(), Vec2(0, 0));
  EXPECT_EQ(director().getWinSizeInPixels(), Size(960, 640));
  EXPECT_FLOAT_EQ(director().getAnimationInterval(), 1.0 / 30);
}

class WideFrame : public DirectorWorld {
 protected:
  // The frame grows but the design area stays 960 x 640, so the two axes get different scales.
  WideFrame() : DirectorWorld(options(Size(1280, 720))) {}
};

TEST_F(WideFrame, ExactFitScalesEachAxisOnItsOwn) {
  EXPECT_FLOAT_EQ(director().getScaleX(), 1280.0f / 960);
  EXPECT_FLOAT_EQ(director().getScaleY(), 720.0f / 640);
  EXPECT_EQ(director().getVisibleSize(), Size(960, 640));
  // View y runs down from the top and design y runs up from the bottom. For (128, 72): x = 128 /
  // 1.3333 = 96 and y = 640 - 72 / 1.125 = 576.
  struct Case {
    Vec2 view, design;
  } cases[] = {
      {{0, 0}, {0, 640}},
      {{1280, 720}, {960, 0}},
      {{640, 360}, {480, 320}},
      {{128, 72}, {96, 576}},
  };
  for (const auto& c : cases) {
    Vec2 d = director().convertToGL(c.view);
    EXPECT_NEAR(d.x, c.design.x, 1e-3) << c.view.x << "," << c.view.y;
    EXPECT_NEAR(d.y, c.design.y, 1e-3) << c.view.x << "," << c.view.y;
  }
}

TEST_F(WideFrame, TouchesReachListenersInDesignPoints) {
  HookLayer* layer = nullptr;
  director().runWithScene(sceneWithLayer(&layer));
  Vec2 location, inView, start;
  auto* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](Touch*, Event*) { return true; };
  listener->onTouchEnded = [&](Touch* t, Event*) {
    location = t->getLocation();
    inView = t->getLocationInView();
    start = t->getStartLocation();
  };
  dispatcher().addEventListenerWithSceneGraphPriority(listener, layer);
  // The bottom left of the view, (0, 720), is the design origin, so the start location must still
  // read (0, 0) after the touch has moved.
  director().handleTouch(TouchPhase::Began, 1, Vec2(0, 720));
  director().handleTouch(TouchPhase::Moved, 1, Vec2(320, 540));
  director().handleTouch(TouchPhase::Ended, 1, Vec2(640, 360));
  EXPECT_NEAR(location.x, 480, 1e-3);
  EXPECT_NEAR(location.y, 320, 1e-3);
  EXPECT_EQ(inView, Vec2(640, 360));
  EXPECT_NEAR(start.x, 0, 1e-3);
  EXPECT_NEAR(start.y, 0, 1e-3);
  auto lines = linesOf("touch");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[2].find("\"phase\":\"up\",\"x\":480,\"y\":320}"), std::string::npos) << lines[2];
  auto results = linesOf("touch_result");
  ASSERT_EQ(results.size(), 3u);
  EXPECT_NE(results[2].find("\"phase\":\"up\",\"accepted\":true"), std::string::npos) << results[2];
}

// Records what the director asks of a backend.
class RecordingBackend : public RenderBackend {
 public:
  void beginFrame(Color4B) override { ++frames; }
  void execute(const DrawCommand&) override { ++commands; }
  void overlay(Color4B c) override { overlays.push_back(c.a); }
  void endFrame() override {}
  bool readPixels(std::vector<std::uint8_t>&, int&, int&) override { return false; }
  int frames = 0, commands = 0;
  std::vector<int> overlays;
};

class PendingCapture : public ScreenCapture {
 public:
  // Drops the callback and the file name. Two requests before a drawn frame count as one, because
  // the flag is cleared in afterFrameDrawn.
  void captureScreen(Callback, const std::string&) override { pending_ = true; }
  bool pending() const override { return pending_; }
  void afterFrameDrawn(RenderBackend&) override {
    if (pending_) ++written;
    pending_ = false;
  }
  bool pending_ = false;
  int written = 0;
};

class Drawing : public DirectorWorld {
 protected:
  // Static because it runs as an argument to the base constructor, before the fixture exists.
  static Engine::Options withBackend(bool headless) {
    Engine::Options o = options();
    o.headless = headless;
    o.renderBackend = [](Engine&) { return std::make_unique<RecordingBackend>(); };
    o.capture = [](Engine&) { return std::make_unique<PendingCapture>(); };
    return o;
  }
  explicit Drawing(bool headless = true) : DirectorWorld(withBackend(headless)) {}
  // The casts hold because withBackend installs exactly these types; the engine owns the objects.
  RecordingBackend& backend() { return *static_cast<RecordingBackend*>(engine_.context().renderBackend); }
  PendingCapture& capture() { return *static_cast<PendingCapture*>(engine_.context().capture); }
};

TEST_F(Drawing, HeadlessDrawsOnlyForAShotOrAPendingCapture) {
  HookLayer* layer = nullptr;
  director().runWithScene(sceneWithLayer(&layer));
  addImage("box.png", 10, 10);
  layer->addChild(Sprite::create("box.png"));
  frames(5);
  EXPECT_EQ(backend().frames, 0);
  director().requestDraw();
  // Two frames follow one request and one of them is drawn: the frame uses the request up. The
  // single command comes from the sprite.
  frames(2);
  EXPECT_EQ(backend().frames, 1);
  EXPECT_EQ(backend().commands, 1);
  capture().captureScreen(nullptr, "x.png");
  frames(2);
  EXPECT_EQ(backend().frames, 2);
  EXPECT_EQ(capture().written, 1);
}

class WindowedDrawing : public Drawing {
 protected:
  WindowedDrawing() : Drawing(false) {}
};

TEST_F(WindowedDrawing, EveryFrameDrawsAndTheFadeOverlayReachesTheBackend) {
  director().runWithScene(sceneWithLayer(nullptr));
  frames(3);
  EXPECT_EQ(backend().frames, 3);
  EXPECT_TRUE(backend().overlays.empty());
  director().replaceScene(sceneWithLayer(nullptr));
  // Long enough for the fade to reach full cover, so an alpha of 255 must be among the recorded
  // overlays.
  frames(20);
  EXPECT_EQ(backend().frames, 23);
  ASSERT_FALSE(backend().overlays.empty());
  EXPECT_EQ(*std::max_element(backend().overlays.begin(), backend().overlays.end()), 255);
}

}  // namespace
}  // namespace enginetest
