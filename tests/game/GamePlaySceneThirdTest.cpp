// Level 3, finding items, on the simulated clock: which items react, a drop short of the
// box, the girl's visit after every fourth item, and one popup whichever box fills last.
#include <functional>
#include <string>
#include <vector>

#include "game/levels/GamePlaySceneThird.h"
#include "tests/game/LevelPlayWorld.h"

namespace gametest {
namespace {

using Level = game::GamePlaySceneThird;

// The introduction arms "1", "5" and "9" 12.33 s after the level is ready.
constexpr double kItemsArmedAfter = 12.33;

class Finding : public LevelPlayWorld<Level> {
 protected:
  static std::string item(int n) { return std::to_string(n); }
  static std::string boxOf(int n) { return "box" + std::to_string((n - 1) / 4 + 1); }

  bool touchOn() { return store().getBoolForKey(game::keys::kTouchState, false); }
  // Runs frames until the condition holds (at most 15 s), and tells whether it did.
  bool waitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 15 * 30 && !condition(); ++i) frames(1);
    return condition();
  }
  // Waits until the item may be dragged and touches are on, then drags it into its box.
  void placeWhenArmed(int n) {
    ASSERT_TRUE(waitFor([&] { return level()->isItemArmed(n) && touchOn(); })) << "item " << n;
    dragNode(item(n), boxOf(n));
    EXPECT_FALSE(level()->isItemArmed(n)) << "item " << n;
  }
  void startAndWaitForItems() {
    startLevel();
    runSince(kItemsArmedAfter + 0.1);
  }
};

TEST_F(Finding, OnlyTheFirstItemOfEachBoxReactsAtTheStart) {
  startLevel();
  runSince(kItemsArmedAfter - 0.2);
  tapNode("1");
  EXPECT_EQ(effectsNamed("sounds/items-picking/items-dragged.mp3"), 0);
  runSince(kItemsArmedAfter + 0.1);
  for (int n = 1; n <= Level::kItems; ++n)
    EXPECT_EQ(level()->isItemArmed(n), n == 1 || n == 5 || n == 9) << n;
  for (int n : {2, 6, 12}) {
    down(at(item(n)));
    EXPECT_FALSE(level()->isDragging(n)) << n;
    up(at(item(n)));
  }
  EXPECT_EQ(effectsNamed("sounds/items-picking/items-dragged.mp3"), 0);
}

// Picked up, the item follows the finger and its silhouette shakes; over another box it
// stays in hand; let go, it flies back over 0.5 s, shakes again and can be taken again
// at once, and its silhouette rests where the box shows it.
TEST_F(Finding, ItemLetGoOutsideItsBoxFliesBack) {
  startAndWaitForItems();
  const engine::Vec2 start{615.12f, 304.5f};  // the watch's place in the room
  const engine::Vec2 shadowHome = positionOf("shadow1");

  down(at("1"));
  EXPECT_TRUE(level()->isDragging(1));
  EXPECT_EQ(effectsNamed("sounds/items-picking/items-dragged.mp3"), 1);
  wait(0.2);
  EXPECT_NE(positionOf("shadow1"), shadowHome);  // shaking
  move(at("box2"));
  EXPECT_TRUE(level()->isDragging(1));
  EXPECT_TRUE(level()->isItemArmed(1));
  move({500, 450});
  EXPECT_EQ(positionOf("1"), engine::Vec2(500, 450));
  up({500, 450});
  EXPECT_FALSE(level()->isDragging(1));
  EXPECT_EQ(positionOf("shadow1"), shadowHome);
  wait(0.5);
  EXPECT_NEAR(positionOf("1").x, start.x, 0.01);
  EXPECT_NEAR(positionOf("1").y, start.y, 0.01);
  wait(0.2);
  EXPECT_NE(positionOf("1"), start);  // shaking again
  EXPECT_EQ(positionOf("shadow1"), shadowHome);

  dragNode("1", "box1");
  EXPECT_FALSE(level()->isItemArmed(1));
  EXPECT_FALSE(named("shadow1")->isVisible());
  EXPECT_EQ(effectsNamed("sounds/items-picking/speaking/randonmly-apply-on-picking-items (1).mp3"), 1);
  EXPECT_EQ(level()->getPlacedCounter(), 1);
}

// The fourth placement brings the girl in and refuses touches for 4.83 s.
TEST_F(Finding, GirlsVisitRefusesTouchesForItsLength) {
  startAndWaitForItems();
  for (int n : {1, 5, 9}) ASSERT_NO_FATAL_FAILURE(placeWhenArmed(n));
  ASSERT_TRUE(waitFor([&] { return level()->isItemArmed(2) && level()->isItemArmed(6); }));
  double fourthAt = now();
  dragNode("2", "box1");
  EXPECT_EQ(level()->getPlacedCounter(), 0);
  EXPECT_FALSE(touchOn());

  runTo(fourthAt + 4.7);
  down(at("6"));
  EXPECT_FALSE(level()->isDragging(6));
  up(at("6"));
  runTo(fourthAt + 4.95);
  EXPECT_TRUE(touchOn());
  down(at("6"));
  EXPECT_TRUE(level()->isDragging(6));
}

// Boxes filled one after the other or side by side (then every end check finds all boxes
// full): the popup with number 3 opens once, and every line after a placement is one of
// the five.
class FindingOrder : public Finding, public testing::WithParamInterface<std::vector<int>> {};

TEST_P(FindingOrder, PopupOpensOnceWhicheverBoxIsLast) {
  startAndWaitForItems();
  for (int n : GetParam()) ASSERT_NO_FATAL_FAILURE(placeWhenArmed(n));
  ASSERT_TRUE(waitFor([&] { return !popups().empty(); }));
  wait(10);
  ASSERT_EQ(popups().size(), 1u);
  EXPECT_EQ(popups().front()->getLevelNumber(), 3);
  EXPECT_EQ(effectsNamed("sounds/congratulation2.mp3"), 1);
  EXPECT_EQ(effectsNamed("sounds/completion-2.mp3"), 1);

  int lines = 0;
  for (int k = 0; k < 5; ++k)
    lines += effectsNamed("sounds/shampoo-make/speaking/" + std::to_string(k) + ".mp3");
  EXPECT_EQ(lines, int(traceWith({"\"effect\"", "shampoo-make/speaking/"}).size()));
  EXPECT_EQ(lines, Level::kItems + Level::kBoxes);  // one per placement, one per visit
}

INSTANTIATE_TEST_SUITE_P(Orders, FindingOrder,
                         testing::Values(std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                                         std::vector<int>{9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8},
                                         std::vector<int>{1, 5, 9, 2, 6, 10, 3, 7, 11, 4, 8, 12}));

}  // namespace
}  // namespace gametest
