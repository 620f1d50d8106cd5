/*
 * Runs actions on nodes frame by frame and checks values, callback timing and cleanup. Time moves
 * only through frame() and frames(), at 30 frames a second, so durations turn into exact frame
 * counts: 0.3 s is 9 frames. An action started between frames gets its first advance in the next
 * one. Several tests look at long repeats and chained delays, where small timing losses would add
 * up and become visible.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/NodeTestFixture.h"

namespace enginetest {
namespace {

using namespace engine;

class Actions : public NodeWorld {
 protected:
  // The root keeps the node alive through its child reference; the returned pointer owns nothing
  // and is valid while the node stays in the tree.
  Node* addNode(Vec2 at = Vec2(100, 100)) {
    Node* n = Node::create();
    n->setPosition(at);
    root()->addChild(n);
    return n;
  }
};

TEST_F(Actions, ShakeReturnsToItsStartEverySixTenthsOfASecond) {
  Node* n = addNode();
  n->runAction(RepeatForever::create(
      Sequence::create(MoveBy::create(0.3f, Vec2(7, 0)), MoveBy::create(0.3f, Vec2(-7, 0)))));
  // Looks at both ends of each cycle, at 9 and 18 frames. Over 20 cycles a small error in each
  // return would add up beyond the tolerance.
  for (int cycle = 1; cycle <= 20; ++cycle) {
    frames(9);
    EXPECT_NEAR(n->getPositionX(), 107, 1e-3) << "cycle " << cycle;
    frames(9);
    EXPECT_NEAR(n->getPositionX(), 100, 1e-3) << "cycle " << cycle;
    EXPECT_FLOAT_EQ(n->getPositionY(), 100);
  }
}

TEST_F(Actions, RepeatedCyclesCarryTheirLeftoverTime) {
  // A 0.62 s cycle is 18.6 frames: five cycles end exactly on frame 93.
  Node* n = addNode();
  // If each cycle dropped its leftover time it would take 19 whole frames. Frame 93 would then
  // fall 17 frames into the fifth cycle, with x near 101.2 instead of 100.
  n->runAction(RepeatForever::create(
      Sequence::create(MoveBy::create(0.31f, Vec2(7, 0)), MoveBy::create(0.31f, Vec2(-7, 0)))));
  for (int i = 1; i <= 4; ++i) {
    frames(93);
    EXPECT_NEAR(n->getPositionX(), 100, 1e-2) << "after " << 5 * i << " cycles";
  }
}

TEST_F(Actions, BounceEasedScaleCycleRepeatsEveryCycle) {
  // wait d, scale to a over d, wait d, scale to b over d, the whole cycle eased, forever
  const float d = 0.3f;
  Node* n = addNode();
  n->runAction(RepeatForever::create(EaseBounceInOut::create(Sequence::create(
      DelayTime::create(d), ScaleTo::create(d, 1.1f), DelayTime::create(d), ScaleTo::create(d, 1.0f)))));
  std::vector<float> scales;
  // Four steps of 0.3 s make 1.2 s, or 36 frames, so this records four full cycles.
  for (int i = 0; i < 36 * 4; ++i) {
    frame();
    scales.push_back(n->getScaleX());
  }
  float highest = 0;
  // Compares each sample with the one a cycle later. The highest value is kept to show that the
  // scale really moved, since a constant scale would also repeat perfectly.
  for (std::size_t i = 0; i + 36 < scales.size(); ++i) {
    EXPECT_NEAR(scales[i], scales[i + 36], 1e-3) << "frame " << i;
    highest = std::max(highest, scales[i]);
  }
  EXPECT_GT(highest, 1.05f);
  EXPECT_NEAR(scales[35], 1.0f, 1e-4);  // each cycle ends on b
}

TEST_F(Actions, WaitZeroRunsItsCallbackOnTheNextFrame) {
  Node* n = addNode();
  int calls = 0;
  frame();
  // Started from input, before the frame's advance.
  scheduler_.beginFrame();
  n->runAction(Sequence::create(DelayTime::create(0), CallFunc::create([&] { ++calls; })));
  scheduler_.update(kFrame);
  // An action added after beginFrame sits out that frame's update, so even a zero wait cannot end
  // in the frame that started it.
  EXPECT_EQ(calls, 0);
  frame();
  EXPECT_EQ(calls, 1);
  frames(3);
  EXPECT_EQ(calls, 1);

  // Started from a callback during the advance: also the next frame.
  int inner = 0;
  n->runAction(Sequence::create(DelayTime::create(0), CallFunc::create([&] {
                                  n->runAction(Sequence::create(DelayTime::create(0),
                                                                CallFunc::create([&] { ++inner; })));
                                })));
  frame();
  // The outer callback ran in this frame and started the inner sequence, which must wait for the
  // next advance.
  EXPECT_EQ(inner, 0);
  frame();
  EXPECT_EQ(inner, 1);
}

TEST_F(Actions, DelaysEndOnTheirFrameAndInstantStepsRunTogether) {
  struct Case {
    float delay;
    int first, second;  // frames (counted from the one after the start) whose advance fires them
  };
  // A delay ends on the first frame that reaches it: 3.67 s is 110.1 frames, so it fires on 111.
  // The second delay counts from the exact end of the first, 220.2 frames in all, so it fires on
  // 221 and not 222.
  for (Case c : {Case{0.1f, 3, 6}, Case{0.5f, 15, 30}, Case{1.0f, 30, 60}, Case{2.0f, 60, 120},
                 Case{3.67f, 111, 221}, Case{10.0f, 300, 600}}) {
    Node* n = addNode();
    std::vector<int> fired;
    int f = 0;
    // The callback holds f by reference and the loop below sets f before each frame, so it records
    // the number of the frame that fired it.
    auto mark = [&] { return CallFunc::create([&] { fired.push_back(f); }); };
    n->runAction(Sequence::create(DelayTime::create(c.delay), mark(), Place::create(Vec2(1, 2)), mark(),
                                  DelayTime::create(c.delay), mark()));
    // Runs two frames past the last expected one, so that a late or repeated callback would show
    // up in the list.
    for (f = 1; f <= c.second + 2; ++f) frame();
    // The first two entries are equal because Place and the callbacks take no time and run in the
    // same advance that ends the delay.
    EXPECT_EQ(fired, (std::vector<int>{c.first, c.first, c.second})) << c.delay;
    EXPECT_EQ(n->getPosition(), Vec2(1, 2));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    n->removeFromParent();
  }
}

TEST_F(Actions, CompositesEndExactlyOnTheirTargets) {
  Node* n = addNode(Vec2(0, 0));
  // The repeat lasts longest, 3 x 0.2 s or 18 frames, and so sets the length of the whole. The
  // shorter parts must hold their end values until then.
  n->runAction(Spawn::create(Repeat::create(MoveBy::create(0.2f, Vec2(10, 0)), 3), FadeTo::create(0.4f, 55),
                             RotateTo::create(0.3f, -90), TintTo::create(0.1f, 10, 20, 30),
                             EaseCubicActionIn::create(ScaleTo::create(0.5f, 0.25f))));
  frames(9);
  // After 0.3 s one and a half moves of 10 are done, which gives 15.
  EXPECT_NEAR(n->getPositionX(), 15, 1e-3);
  frames(9);
  EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
  EXPECT_EQ(n->getOpacity(), 55);
  EXPECT_FLOAT_EQ(n->getRotation(), -90);
  EXPECT_EQ(n->getColor(), (Color3B{10, 20, 30}));
  EXPECT_FLOAT_EQ(n->getScaleX(), 0.25f);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, CallbackMayStopOrDestroyItsOwnNode) {
  Node* a = addNode();
  int after = 0;
  // The first callback stops the sequence that is running it. The next callback would otherwise
  // follow in the same frame, so the count shows that the sequence broke off at once.
  a->runAction(Sequence::create(CallFunc::create([&] { a->stopAllActions(); }),
                                CallFunc::create([&] { ++after; }), MoveBy::create(1, Vec2(5, 5))));
  frame();
  EXPECT_EQ(after, 0);
  EXPECT_EQ(a->getNumberOfRunningActions(), 0u);

  Node* b = addNode();
  // On frame 3 the callback frees the node while its action is still being advanced, with a second
  // action running on it. The remaining frames check that neither is advanced on the dead node.
  b->runAction(
      RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                               b->removeFromParent();  // the parent held the last reference
                                             }))));
  b->runAction(MoveBy::create(1, Vec2(1, 1)));
  frames(5);
  // No action may remain anywhere, and the root's one child is the first node.
  EXPECT_EQ(actions_.size(), 0u);
  EXPECT_EQ(root()->getChildrenCount(), 1u);
}

TEST_F(Actions, StopByTagAndCounts) {
  Node* n = addNode();
  Action* a = MoveBy::create(1, Vec2(10, 0));
  a->setTag(7);
  n->runAction(a);
  n->runAction(RotateBy::create(1, 90));
  EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
  EXPECT_EQ(n->getActionByTag(7), a);
  frames(3);
  n->stopActionByTag(7);
  EXPECT_EQ(n->getActionByTag(7), nullptr);
  const float x = n->getPositionX();
  frames(3);
  EXPECT_FLOAT_EQ(n->getPositionX(), x);
  // The rotation was not stopped with the tagged move: 6 frames are 0.2 s, a fifth of 90 degrees.
  EXPECT_NEAR(n->getRotation(), 18, 1e-3);
}

TEST_F(Actions, AnimateShowsEachFrameForItsDelayAndRepeats) {
  // The textures differ in size, so the content size at the end also shows which image is in
  // place.
  addTexture("f0.png", 4, 4);
  addTexture("f1.png", 8, 8);
  addTexture("f2.png", 2, 2);
  Sprite* s = Sprite::create("f0.png");
  root()->addChild(s);
  Animation* anim = Animation::createWithImageNames({"f0.png", "f1.png", "f2.png"}, 0.1f);
  s->runAction(Repeat::create(Animate::create(anim), 2));
  // Samples away from the frame boundaries (0.1 s = 3 frames).
  const std::vector<std::pair<int, std::string>> want = {{1, "f0.png"},  {4, "f1.png"},  {7, "f2.png"},
                                                         {10, "f0.png"}, {13, "f1.png"}, {17, "f2.png"},
                                                         {25, "f2.png"}};
  int f = 0;
  // Two rounds of three images last 18 frames. The sample at 25 is past the end and shows that the
  // last image stays.
  for (const auto& [at, name] : want) {
    // The frame counter carries over between samples, so each number counts from the start of the
    // action.
    for (; f < at; ++f) frame();
    EXPECT_EQ(s->getTextureName(), name) << "frame " << at;
  }
  EXPECT_EQ(s->getContentSize(), Size(2, 2));
  EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace enginetest
