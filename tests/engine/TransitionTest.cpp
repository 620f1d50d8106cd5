/*
 * Checks how the director changes scenes: when layers enter, become ready and leave, what is drawn
 * during the fade, and that touches are refused meanwhile. Scenes carry a HookLayer whose counters
 * record these moments, and trace lines give their times. A fade lasts 15 game frames of 1/30 s,
 * so tests step 15 frames after a request made inside a frame, and 16 after one made between
 * frames.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "tests/engine/DirectorTestWorld.h"

namespace enginetest {
namespace {

using namespace engine;

class Transition : public DirectorWorld {
 protected:
  // Runs A as the first scene, and from inside frame `requestFrame` asks for B.
  void startWithChangeAt(int requestFrame) {
    runA();
    b = nullptr;
    sceneB = sceneWithLayer(&b);
    // The extra reference keeps B's layer, and so its counters, readable after the director lets
    // go of the scene; TearDown gives it back.
    sceneB->retain();
    // The delay turns a frame number into seconds: 12 / 30 = 0.4 s. Inside the callback B already
    // counts as the running scene.
    a->runAction(Sequence::create(DelayTime::create(requestFrame / 30.0f), CallFunc::create([this] {
                                    director().replaceScene(sceneB);
                                    EXPECT_EQ(director().getRunningScene(), sceneB);
                                  })));
  }
  // A runs first; its scene is kept alive so that its counters stay readable.
  void runA() {
    sceneA = sceneWithLayer(&a);
    sceneA->retain();
    director().runWithScene(sceneA);
  }
  void TearDown() override {
    // Tests that never set a scene leave its pointer null.
    if (sceneB) sceneB->release();
    if (sceneA) sceneA->release();
  }

  HookLayer* a = nullptr;
  HookLayer* b = nullptr;
  Scene* sceneA = nullptr;
  Scene* sceneB = nullptr;
};

TEST_F(Transition, FirstSceneIsReadyRightAfterItEnters) {
  director().runWithScene(sceneWithLayer(&a));
  EXPECT_EQ(a->entered, 1);
  EXPECT_EQ(a->ready, 1);
  ASSERT_EQ(linesOf("ready").size(), 1u);
  EXPECT_NE(linesOf("ready")[0].find("\"name\":\"HookLayer\""), std::string::npos);
}

TEST_F(Transition, HalfSecondFadeReadiesTheIncomingSceneOnceAtItsEnd) {
  startWithChangeAt(12);  // t = 0.4 s, as the first scene hands over
  frames(12);
  EXPECT_EQ(b->entered, 1) << "the incoming scene enters in the frame of the request";
  EXPECT_EQ(a->exited, 0);
  // The loop covers frames 1 to 14; the 15th, stepped after it, ends the fade.
  for (int f = 1; f < 15; ++f) {
    frames(1);
    EXPECT_EQ(b->ready, 0) << "frame " << f << " of the fade";
    EXPECT_TRUE(director().isSceneChanging());
  }
  frames(1);
  EXPECT_EQ(b->ready, 1);
  EXPECT_EQ(a->exited, 1);
  EXPECT_FALSE(director().isSceneChanging());
  frames(30);
  EXPECT_EQ(b->ready, 1);
  EXPECT_EQ(b->entered, 1);

  auto scene = linesOf("scene");
  auto ready = linesOf("ready");
  ASSERT_EQ(scene.size(), 2u);
  ASSERT_EQ(ready.size(), 2u);
  EXPECT_NE(scene[1].find("\"t\":0.4000"), std::string::npos) << scene[1];
  // The request at 0.4 s plus the fade of 0.5 s gives 0.9 s.
  EXPECT_NE(ready[1].find("\"t\":0.9000"), std::string::npos) << ready[1];
}

TEST_F(Transition, OverlayCoversFullyAtTheMidpointAndSwapsTheDrawnScene) {
  startWithChangeAt(1);
  frames(1);
  ASSERT_TRUE(director().isSceneChanging());
  std::vector<int> before, after;  // overlay alpha of each fade frame, by drawn scene
  // Each sample is taken before its step, so the first sees the start of the fade, with alpha 0,
  // and the last is one frame short of the end, with alpha still above 0.
  while (director().isSceneChanging()) {
    Scene* drawn = director().getDrawnScene();
    ASSERT_TRUE(drawn == sceneA || drawn == sceneB);
    (drawn == sceneA ? before : after).push_back(director().getTransitionOverlay().a);
    frames(1);
  }
  EXPECT_EQ(before.size() + after.size(), 15u);
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(before.front(), 0);
  EXPECT_TRUE(std::is_sorted(before.begin(), before.end()));
  EXPECT_LT(before.back(), 255);
  EXPECT_EQ(after.front(), 255) << "the first frame of the incoming scene is fully covered";
  // Read backwards the values must rise, which means the cover only thins out once B is drawn.
  EXPECT_TRUE(std::is_sorted(after.rbegin(), after.rend()));
  EXPECT_GT(after.back(), 0);
  EXPECT_EQ(director().getTransitionOverlay().a, 0);
  EXPECT_EQ(director().getDrawnScene(), sceneB);
}

TEST_F(Transition, ChangeDuringAFadeDropsTheHalfEnteredScene) {
  startWithChangeAt(1);
  // The request falls in frame 1, so B has entered and is four frames into its fade.
  frames(5);
  HookLayer* c = nullptr;
  Scene* sceneC = sceneWithLayer(&c);
  director().replaceScene(sceneC);
  EXPECT_EQ(a->exited, 1) << "the first outgoing scene leaves at once";
  EXPECT_EQ(director().getRunningScene(), sceneC);
  frames(16);
  // B leaves without ever having been ready.
  EXPECT_EQ(b->ready, 0);
  EXPECT_EQ(b->exited, 1);
  EXPECT_EQ(c->entered, 1);
  EXPECT_EQ(c->ready, 1);
}

TEST_F(Transition, SceneRequestedTwiceInOneFrameEntersOnlyTheLast) {
  runA();
  HookLayer* c = nullptr;
  sceneB = sceneWithLayer(&b);
  // B is dropped without entering, so this reference is what keeps its counter readable.
  sceneB->retain();
  director().replaceScene(sceneB);
  director().replaceScene(sceneWithLayer(&c));
  frames(16);
  EXPECT_EQ(b->entered, 0);
  EXPECT_EQ(c->ready, 1);
  EXPECT_EQ(a->exited, 1);
}

TEST_F(Transition, NoTouchIsClaimedWhileTheSceneChanges) {
  startWithChangeAt(1);
  frames(1);
  int began = 0;
  auto* listener = EventListenerTouchOneByOne::create();
  // The comma expression counts the call and then claims the touch by returning true.
  listener->onTouchBegan = [&](Touch*, Event*) { return ++began, true; };
  dispatcher().addEventListenerWithSceneGraphPriority(listener, b);
  EXPECT_FALSE(tap(100, 100));
  frames(15);
  EXPECT_TRUE(tap(100, 100));
  // A count of 1 after two taps shows that the refused one never reached the listener.
  EXPECT_EQ(began, 1);
}

}  // namespace
}  // namespace enginetest
