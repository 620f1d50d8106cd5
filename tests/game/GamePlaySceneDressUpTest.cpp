// Level 7, dress-up, on the simulated clock: what differs from make-up — four pages of
// three, the skirt that follows the flying dress, the jump, the idle schedule, and the old
// earrings and shoes that go when new ones arrive.
#include <string>
#include <vector>

#include "game/levels/GamePlaySceneDressUp.h"
#include "tests/game/FreePlayWorld.h"

namespace gametest {
namespace {

using Level = game::GamePlaySceneDressUp;
const std::string kHead = "mainBone/headBone/";
const std::string kMain = "mainBone/";
const std::string kLeftFoot = "mainBone/leftleg1Bone/leftleg2Bone/leftShoeBone/";
const std::string kRightFoot = "mainBone/rightLeg1Bone/rightLeg2Bone/rightShoeBone/";

class DressUp : public FreePlayWorld<Level> {
 protected:
  std::vector<double> walks() const { return timesWith({"\"anim\"", "\"walkAnim\""}); }
};

TEST_F(DressUp, FrameValuesAndGrid) {
  Level* level = startLevel();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(store().getIntegerForKey(game::keys::kCurrScene, -1), 7);
  EXPECT_EQ(level->getCaptureButton()->getPosition(), engine::Vec2(270, 565));
  EXPECT_EQ(level->getCaptureButton()->getScaleX(), 0);
  engine::Sprite* icon = level->getItemGrid().item(3, 3, 2);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->getTextureName(), "dress/item3/small/11.png");
  EXPECT_EQ(icon->getTag(), 11);
  EXPECT_EQ(icon->getPosition(), engine::Vec2(102.01f, 88.83f));
  EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(DressUp, PagesWrapOverFour) {
  playLevel();
  openCategory(3);
  tapNode("grid/down");
  EXPECT_EQ(shownItems(), (std::vector<int>{9, 10, 11}));
  for (int i = 0; i < 4; ++i) tapNode("grid/up");
  EXPECT_EQ(shownItems(), (std::vector<int>{9, 10, 11}));
  tapNode("grid/up");
  EXPECT_EQ(shownItems(), (std::vector<int>{0, 1, 2}));
}

// The idle sequence runs at entry and then every 7.33 s, back to back.
TEST_F(DressUp, IdleRepeatsFromItsSchedule) {
  Level* level = startLevel();
  EXPECT_TRUE(level->isScheduled(Level::kIdleKey));
  runSince(16);
  std::vector<double> at = walks();
  ASSERT_EQ(at.size(), 3u);
  EXPECT_NEAR(at[1] - at[0], 7.33, 2.0 / 30);
  EXPECT_NEAR(at[2] - at[1], 7.33, 2.0 / 30);
}

// The skirt changes with the dress's arrival (0.7 s after the touch); the old top goes;
// 0.5 s later the girl jumps with her idle schedule off, which comes back 1 s after that.
TEST_F(DressUp, DressArrivesWithItsSkirtAndTheGirlJumps) {
  Level* level = playLevel();
  openCategory(2);
  tapSlot(1);  // item 1
  double touched = now();
  runTo(touched + kFlight - 0.1);
  EXPECT_EQ(skin(kMain + "lowerDress")->getTextureName(), "girl/lowerDress.png");
  EXPECT_FALSE(skin(kMain + "dress")->isVisible());
  runTo(touched + kFlight + 0.05);
  EXPECT_EQ(skin(kMain + "lowerDress")->getTextureName(), "dress/item4/1.png");
  EXPECT_EQ(skin(kMain + "dress")->getTextureName(), "dress/item2/1.png");
  EXPECT_TRUE(skin(kMain + "dress")->isVisible());
  EXPECT_EQ(skin(kMain + "upperDress")->getOpacity(), 0);
  EXPECT_TRUE(level->isScheduled(Level::kIdleKey));

  runTo(touched + kFlight + 0.6);
  std::vector<double> jumps = timesWith({"\"anim\"", "\"jump\""});
  ASSERT_EQ(jumps.size(), 1u);
  EXPECT_NEAR(jumps[0] - touched, kFlight + 0.5, 2.0 / 30);
  EXPECT_FALSE(level->isScheduled(Level::kIdleKey));
  runTo(jumps[0] + 1.1);
  EXPECT_TRUE(level->isScheduled(Level::kIdleKey));
  runTo(jumps[0] + 2.1);
  EXPECT_NEAR(walks().back() - jumps[0], 2.0, 2.0 / 30);  // the idle sequence's walk 1 s in
}

// Earrings and shoes hide both old ones while the new image goes to the one target; a clip
// changes only the clip.
TEST_F(DressUp, NewEarringsAndShoesHideBothOldOnes) {
  struct Case {
    int category;
    std::string target;
    std::vector<std::string> hidden;
  } cases[] = {{0, kHead + "clip", {}},
               {1, kHead + "earing", {kHead + "leftEaring", kHead + "rightEaring"}},
               {3, kLeftFoot + "shoes", {kLeftFoot + "leftShoe", kRightFoot + "rightShoe"}}};
  playLevel();
  for (const Case& c : cases) {
    openCategory(c.category);
    tapSlot(0);
    runTo(now() + kFlight + 0.1);
    EXPECT_TRUE(skin(c.target)->isVisible()) << c.target;
    EXPECT_EQ(skin(c.target)->getTextureName(), "dress/item" + std::to_string(c.category) + "/0.png");
    for (const std::string& old : c.hidden) EXPECT_EQ(skin(old)->getOpacity(), 0) << old;
  }
  EXPECT_EQ(skin(kMain + "upperDress")->getOpacity(), 255);
  EXPECT_TRUE(timesWith({"\"anim\"", "\"jump\""}).empty());
}

}  // namespace
}  // namespace gametest
