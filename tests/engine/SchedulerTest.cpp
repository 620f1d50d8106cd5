/*
 * Steps a scheduler frame by frame, thirty to the second, and records in which frames callbacks
 * run. An entry is looked up by its key and the address of its target, so a local int serves as
 * target.
 */
#include <gtest/gtest.h>

#include "tests/engine/NodeTestFixture.h"

namespace enginetest {
namespace {

using namespace engine;

class Schedules : public NodeWorld {};

TEST_F(Schedules, IntervalCallbacksFallOnTheirFramesWithoutDrift) {
  std::vector<int> at;
  std::vector<float> dts;
  int f = 0;
  int target = 0;
  scheduler_.schedule(
      &target,
      [&](float dt) {
        at.push_back(f);
        dts.push_back(dt);
      },
      0.5f, "half");
  // f is the loop's own counter, seen by the callback. An interval of 0.5 s is 15 frames, so 300
  // frames give 20 calls, the last on frame 300.
  for (f = 1; f <= 300; ++f) frame();
  ASSERT_EQ(at.size(), 20u);
  for (std::size_t i = 0; i < at.size(); ++i) {
    EXPECT_EQ(at[i], int(15 * (i + 1)));
    EXPECT_NEAR(dts[i], 0.5f, 1e-4);
  }
}

TEST_F(Schedules, DelayRepeatAndOnce) {
  struct Case {
    float interval, delay;
    unsigned repeat;
    std::vector<int> frames;
  };
  // repeat counts the calls after the first. In the third case the 0.1 s delay is 3 frames and the
  // 0.2 s interval 6, which gives 3, 9 and 15.
  const std::vector<Case> cases = {
      {0, 0, 0, {1}},               // once, on the next frame
      {0, 0.1f, 0, {3}},            // once after 0.1 s
      {0.2f, 0.1f, 2, {3, 9, 15}},  // delay, then two repeats every 0.2 s
      {0, 0, 2, {1, 2, 3}},         // every frame, three calls
  };
  for (const Case& c : cases) {
    std::vector<int> got;
    int f = 0, target = 0;
    scheduler_.schedule(
        &target, [&](float) { got.push_back(f); }, c.interval, "k", c.repeat, c.delay);
    for (f = 1; f <= 30; ++f) frame();
    EXPECT_EQ(got, c.frames) << c.interval << " " << c.delay << " " << c.repeat;
    EXPECT_FALSE(scheduler_.isScheduled("k", &target));
  }
}

TEST_F(Schedules, CallbacksMayUnscheduleAndRescheduleThemselves) {
  int target = 0, calls = 0, again = 0;
  scheduler_.schedule(
      &target,
      [&](float) {
        ++calls;
        scheduler_.unschedule("self", &target);
        // The same key scheduled from its own last call stays.
        scheduler_.schedule(
            &target, [&](float) { ++again; }, 0, "self", 0);
      },
      0, "self");
  frame();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(scheduler_.isScheduled("self", &target));
  frames(3);
  // With repeat 0 the replacement runs once in these three frames and ends.
  EXPECT_EQ(again, 1);
  EXPECT_EQ(calls, 1);
}

TEST_F(Schedules, PausedTargetsDoNotAdvance) {
  int a = 0, b = 0, ca = 0, cb = 0;
  scheduler_.schedule(
      &a, [&](float) { ++ca; }, 0.1f, "k");
  scheduler_.schedule(
      &b, [&](float) { ++cb; }, 0.1f, "k");
  scheduler_.pauseTarget(&a);
  frames(30);
  EXPECT_EQ(ca, 0);
  EXPECT_EQ(cb, 10);
  scheduler_.resumeTarget(&a);
  // Time spent paused is not made up: a needs three fresh frames for its first call, while b gets
  // its eleventh.
  frames(3);
  EXPECT_EQ(ca, 1);
  scheduler_.unscheduleAllForTarget(&b);
  frames(3);
  EXPECT_EQ(cb, 11);
}

}  // namespace
}  // namespace enginetest
