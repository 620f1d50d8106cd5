// Level 5, hair style, on the simulated clock: the girl's idle loop, the touch tasks'
// timings, the lathering hand and its bubbles, the towel, comb and dryer rubs with their
// paced sounds, releases, and the new hair with popup 5 at the end.
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "engine/scenefile/Timeline.h"
#include "game/app/LevelUp.h"
#include "game/levels/GamePlaySceneSeventh.h"
#include "tests/game/LevelPlayWorld.h"

namespace gametest {
namespace {

using Hair = game::GamePlaySceneSeventh;
using Task = Hair::Task;
using Drag = Hair::Drag;
using engine::Vec2;

constexpr const char* kHead = "girl/mainBone/headBone/";
constexpr double kBottleArmedAfter = 4.0;  // the bird after 3 s, the bottle's hint 1 s later
constexpr Vec2 kHair{540, 545};            // the centre of "drops"
constexpr Vec2 kAway{300, 500};

class HairLevel : public LevelPlayWorld<Hair> {
 protected:
  void SetUp() override {
    startLevel();
    runSince(kBottleArmedAfter + 0.05);
    ASSERT_TRUE(level()->isArmed(Task::Bottle));
  }
  std::uint8_t opacityOf(const std::string& path) { return named(path)->getOpacity(); }
  std::string head(const char* name) { return kHead + std::string(name); }
  double touchedAt() const { return now() - 2.0 / 30; }  // the down frame of the last tap

  void waitArmed(Task task, double within) {
    double until = now() + within;
    while (!level()->isArmed(task) && now() < until) frames(1);
    ASSERT_TRUE(level()->isArmed(task));
  }
  // Down on the tool, `moves` moves at the point (nudged so each is a move), up when asked.
  void drag(const std::string& tool, Vec2 to, int moves, bool release = true) {
    down(at(tool));
    for (int i = 0; i < moves; ++i) move(to + Vec2(float(i % 2), 0));
    if (release) up(to);
  }
  void playToShower() {
    tapNode("bottleLower");
    waitArmed(Task::Hand, 9);
    wait(0.1);
    drag("hand", at("shampooDrops2"), 200);
    waitArmed(Task::Shower, 3);
  }
  void playToDryer() {
    playToShower();
    tapNode("shower");
    waitArmed(Task::Towel, 7);
    drag("towel", kHair, 300);
    waitArmed(Task::Comb, 4);
    drag("comb", kHair, 300);
    waitArmed(Task::Scissors, 3);
    tapNode("scissor1");
    waitArmed(Task::Dryer, 9);
  }
};

TEST_F(HairLevel, BuildValuesAndTheGirlsIdleLoop) {
  EXPECT_EQ(store().getIntegerForKey(game::keys::kCurrScene, 0), 5);
  EXPECT_EQ(store().getIntegerForKey(game::keys::kStyleVal, 0), 2);
  ASSERT_NE(level()->getCaptureButton(), nullptr);
  EXPECT_FALSE(level()->getCaptureButton()->isVisible());
  std::vector<double> walks = timesWith({"\"anim\"", "\"node\":\"girl\"", "walkAnim"});
  std::vector<double> breaths = timesWith({"\"anim\"", "\"node\":\"girl\"", "breath"});
  ASSERT_GE(walks.size(), 1u);
  ASSERT_GE(breaths.size(), 1u);
  EXPECT_NEAR(breaths[0] - walks[0], 2.0, 2.0 / 30);
  wait(8);
  walks = timesWith({"\"anim\"", "\"node\":\"girl\"", "walkAnim"});
  ASSERT_GE(walks.size(), 3u);
  EXPECT_NEAR(walks[2] - walks[1], 4.0, 2.0 / 30);
}

TEST_F(HairLevel, LatherCountsOnlyOverTheShampooAndPopsTheFirstBubbleAlone) {
  tapNode("bottleLower");
  const double touched = touchedAt();
  runTo(touched + 8.83 - 0.1);
  EXPECT_FALSE(level()->isArmed(Task::Hand));
  runTo(touched + 8.83 + 0.1);
  ASSERT_TRUE(level()->isArmed(Task::Hand));
  EXPECT_TRUE(named("hand")->isVisible());

  const std::uint8_t start = opacityOf("shampooDrops1");
  down(at("hand"));
  move(kAway);
  EXPECT_EQ(level()->getStepCounter(), 0);

  // Over the first bubble: it pops, its neighbours under the hand do not.
  move(at("Particle_1"));
  EXPECT_EQ(level()->getStepCounter(), 1);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(opacityOf("shampooDrops" + std::to_string(n)), start + 1) << n;
  frames(3);
  EXPECT_GT(named("Particle_1")->getScaleX(), 0.0f);
  EXPECT_EQ(named("Particle_9")->getScaleX(), 0.0f);

  // Off the first bubble, every bubble under the hand pops.
  move(at("Particle_11") + Vec2(10, 10));
  frames(3);
  EXPECT_GT(named("Particle_11")->getScaleX(), 0.0f);

  // The bubbles sound on the 30th counting move, not the first.
  EXPECT_EQ(effectsNamed("sounds/hair-style/bubbles.mp3"), 0);
  for (int i = 0; i < 27; ++i) move(at("shampooDrops2") + Vec2(float(i % 2), 0));
  EXPECT_EQ(level()->getStepCounter(), 29);
  EXPECT_EQ(effectsNamed("sounds/hair-style/bubbles.mp3"), 0);
  move(at("shampooDrops2"));
  EXPECT_EQ(effectsNamed("sounds/hair-style/bubbles.mp3"), 1);

  // Released early: the hand goes home and shakes again; the counter stays.
  up(kAway);
  wait(0.5);
  EXPECT_NEAR(positionOf("hand").x, 464.27f, 0.5f);
  wait(0.6);
  EXPECT_NE(positionOf("hand").x, 464.27f);
  EXPECT_EQ(level()->getStepCounter(), 30);

  drag("hand", at("shampooDrops2"), 250 - (start + 30));
  EXPECT_TRUE(level()->isArmed(Task::Hand));
  drag("hand", at("shampooDrops2"), 1);
  EXPECT_FALSE(level()->isArmed(Task::Hand));
  EXPECT_EQ(opacityOf("shampooDrops3"), 255);
  EXPECT_EQ(level()->getStepCounter(), 0);
  runTo(now() + 1.5 + 1.33 + 0.1);
  EXPECT_TRUE(level()->isArmed(Task::Shower));
}

TEST_F(HairLevel, TowelGrabPausesOnItsFrameAndAReleaseReplaysItsHint) {
  playToShower();
  tapNode("shower");
  const double touched = touchedAt();
  runTo(touched + 4.67 + 0.05);
  EXPECT_EQ(opacityOf("drops"), 255);
  EXPECT_EQ(opacityOf("shampooDrops1"), 0);
  runTo(touched + 6.67 + 0.1);
  ASSERT_TRUE(level()->isArmed(Task::Towel));

  drag("towel", kHair, 40, false);
  EXPECT_FALSE(traceWith({"\"anim_pause\"", "\"frame\":825"}).empty());
  EXPECT_EQ(opacityOf("drops"), 215);
  EXPECT_EQ(effectsNamed("sounds/hair-style/towel.mp3"), 1);  // on the 30th
  up(kHair);
  EXPECT_FALSE(level()->isDragging(Drag::Towel));
  const size_t hints = traceWith({"\"anim\"", "towelAnim"}).size();
  wait(1.05);
  EXPECT_EQ(traceWith({"\"anim\"", "towelAnim"}).size(), hints + 1);
  EXPECT_NEAR(positionOf("towel").x, 251.02f, 0.5f);
  EXPECT_EQ(opacityOf("drops"), 215);
  EXPECT_EQ(level()->getStepCounter(), 40);

  // Taken again while it flies back, the towel stays with the finger.
  drag("towel", kAway, 1);
  wait(0.2);
  drag("towel", kHair, 3, false);
  wait(0.8);
  EXPECT_NEAR(positionOf("towel").x, kHair.x, 2.0f);
  EXPECT_EQ(traceWith({"\"anim\"", "towelAnim"}).size(), hints + 1);
  up(kHair);
}

TEST_F(HairLevel, CombAndDryerRaiseTheHiddenWaterAndTheDryerSoundsOnItsHundredth) {
  playToDryer();
  EXPECT_FALSE(named("drops")->isVisible());  // hidden by the comb
  EXPECT_EQ(opacityOf("drops"), 0);           // reset by the scissors
  EXPECT_FALSE(named("dryer/Particle")->isVisible());

  drag("dryer", kHair, 99, false);
  EXPECT_TRUE(named("dryer/Particle")->isVisible());
  EXPECT_FALSE(traceWith({"\"anim_pause\"", "\"frame\":1530"}).empty());
  EXPECT_EQ(effectsNamed("sounds/hair-style/dryer.mp3"), 0);
  move(kHair);
  EXPECT_EQ(effectsNamed("sounds/hair-style/dryer.mp3"), 1);
  EXPECT_EQ(opacityOf("drops"), 100);
  up(kHair);
  EXPECT_FALSE(named("dryer/Particle")->isVisible());

  drag("dryer", kHair, 151);
  EXPECT_FALSE(level()->isArmed(Task::Dryer));
  EXPECT_EQ(opacityOf("drops"), 255);
  wait(1.6);
  EXPECT_EQ(opacityOf("dryer"), 0);
  waitArmed(Task::Straightener, 2.1);
}

TEST_F(HairLevel, StraightenerAndRotatorGiveTheNewHairThenPopupFive) {
  playToDryer();
  drag("dryer", kHair, 300);
  waitArmed(Task::Straightener, 4);
  tapNode("upperStraightner");
  double touched = touchedAt();
  runTo(touched + 4 + 0.05);
  EXPECT_FALSE(named(head("upperHair"))->isVisible());
  EXPECT_FALSE(named(head("leftHairBone"))->isVisible());
  EXPECT_TRUE(named(head("newHair"))->isVisible());
  runTo(touched + 5 + 0.1);
  ASSERT_TRUE(level()->isArmed(Task::Rotator));

  tapNode("roller");
  touched = touchedAt();
  runTo(touched + 5.66 + 0.05);
  auto* hair = dynamic_cast<engine::Sprite*>(named(head("newHair")));
  ASSERT_NE(hair, nullptr);
  EXPECT_EQ(hair->getTextureName(), "newHair.png");
  EXPECT_TRUE(popups().empty());
  runTo(touched + 7.16 + 0.1);
  ASSERT_EQ(popups().size(), 1u);
  EXPECT_EQ(popups()[0]->getLevelNumber(), 5);
  EXPECT_EQ(effectsNamed("sounds/completion-2.mp3"), 1);
  EXPECT_EQ(level()->armedCount(), 0u);
}

}  // namespace
}  // namespace gametest
