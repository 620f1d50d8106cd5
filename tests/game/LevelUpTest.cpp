// The level-complete popup over level 1 and the level-order table, on the simulated clock.
#include <set>
#include <string>

#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/app/LevelUp.h"
#include "game/app/ScreenFlow.h"
#include "tests/game/LevelTestWorld.h"

namespace gametest {
namespace {

// Runs the level-complete popup over a live level 1 and checks what it shows, when its buttons
// start to answer and which scene each button leads to. A test puts the popup up through
// showPopup, lets the clock run on until the popup accepts touches, then taps a button and reads
// the running scene's name or the effect trace. The popup's number is independent of the level
// beneath, so a scene that stays "GamePlaySceneSecond" means nothing was opened. This table is
// indexed from 0 while levels count from 1: level 4 is entry 3, "GamePlaySceneSixth".
constexpr const char* kLevelClasses[] = {
    "GamePlaySceneSecond",  "GamePlaySceneFirst",  "GamePlaySceneThird",   "GamePlaySceneSixth",
    "GamePlaySceneSeventh", "GamePlaySceneMakeUp", "GamePlaySceneDressUp", "GamePlaySceneEight",
    "GamePlaySceneNinth",   "GamePlaySceneTenth"};

class LevelUpPopup : public LevelWorld {
 protected:
  // Level 1 with its touches on, and the popup for number n shown over it.
  game::LevelUp* showPopup(int n) {
    startLevel();
    // The level holds touches off for its first 3 s, so the popup goes up at 3.1 s to keep that
    // block from being mistaken for the popup's own.
    runSince(kTouchOnAfter + 0.1);
    popup_ = game::LevelUp::createLevelUp(nullptr, level(), n);
    level()->addChild(popup_, 20);
    popup_->showLevel();
    return popup_;
  }
  // The centre is worked out in world space at the moment of the call, so it follows the board if
  // that has moved. The name must be a child of the board, since the result is used without a null
  // check.
  engine::Vec2 button(const char* name) const { return centreOf(popup_->getBoard()->getChildByName(name)); }
  game::LevelUp* popup_ = nullptr;
};

TEST_F(LevelUpPopup, TableMapsEachPositionToItsLevelClass) {
  startLevel();
  for (int n = 1; n <= 10; ++n) {
    engine::Scene* scene = game::createLevelScene(n);
    ASSERT_NE(scene, nullptr) << n;
    EXPECT_EQ(engine::Director::describeScene(scene), kLevelClasses[n - 1]) << n;
  }
  // 0 and 11 lie just outside the range 1 to 10 on either side; both give null instead of a scene.
  EXPECT_EQ(game::createLevelScene(0), nullptr);
  EXPECT_EQ(game::createLevelScene(11), nullptr);
}

TEST_F(LevelUpPopup, RunSceneNumberOutsideTheTableDoesNothing) {
  game::LevelUp* popup = showPopup(3);
  popup->runSceneNumber(11);
  popup->runSceneNumber(0);
  // Two frames pass so that a scene change, had one been requested, would show in the checks
  // below.
  frames(2);
  EXPECT_EQ(runningName(), "GamePlaySceneSecond");
  EXPECT_FALSE(director().isSceneChanging());
}

TEST_F(LevelUpPopup, BuildShowsTheNumberImageAndStopsTheStars) {
  game::LevelUp* popup = showPopup(8);
  auto* number = dynamic_cast<engine::Sprite*>(popup->getBoard()->getChildByName("levelNo"));
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->getTextureName(), "levelupNumebrs/8.png");
  EXPECT_EQ(popup->getPopupNode()->getPosition(), engine::Vec2(480, 320));
  EXPECT_EQ(popup->getPopupNode()->getGlobalZOrder(), 10);
  EXPECT_EQ(popup->getPopupNode()->getLocalZOrder(), 15);
  // No frame has been run since showLevel, so the popup is built but does not take touches yet.
  EXPECT_FALSE(popup->isReady());
  EXPECT_EQ(effectsNamed("congratulation.mp3"), 1);
}

// A touch in the popup's first frame is ignored: no sound, no scene change.
TEST_F(LevelUpPopup, ButtonsAreDeadUntilTheStarStep) {
  game::LevelUp* popup = showPopup(1);
  down(button("next"));
  EXPECT_EQ(effectsNamed("sounds/selection.mp3"), 0);
  up(button("next"));
  // The popup has become ready by the end of the release, yet level 1 is still running: a press
  // that began too early is not completed by a later release.
  EXPECT_TRUE(popup->isReady());
  EXPECT_EQ(runningName(), "GamePlaySceneSecond");
}

// One press to try: the number the popup is created with, the button's node name and the class
// name of the scene that must follow.
struct Route {
  int number;
  const char* button;
  const char* expected;
};

class LevelUpRoute : public LevelUpPopup, public testing::WithParamInterface<Route> {};

TEST_P(LevelUpRoute, ButtonLeadsToTheLevelOfTheTable) {
  const Route& r = GetParam();
  showPopup(r.number);
  // Counted from the level's entry, not from the popup: it went up at 3.1 s, so it has had about
  // 1.9 s by now.
  runSince(kTouchOnAfter + 2);
  // For Route{1, "refresh"} the scene name is the same before and after, so only the pointer can
  // show that a scene was replaced.
  engine::Node* before = director().getRunningScene();
  tap(button(r.button));
  EXPECT_EQ(runningName(), r.expected);
  EXPECT_NE(director().getRunningScene(), before);  // replay builds a new scene too
  EXPECT_EQ(effectsNamed("sounds/selection.mp3"), 1);
}

// "next" goes to number + 1, "refresh" to number itself and "home" to the selection. Route{4,
// "next"} therefore means level 5, which is kLevelClasses[4], "GamePlaySceneSeventh".
INSTANTIATE_TEST_SUITE_P(
    Routes, LevelUpRoute,
    testing::Values(Route{1, "next", "GamePlaySceneFirst"}, Route{1, "refresh", "GamePlaySceneSecond"},
                    Route{1, "home", "GamePlaySceneSelection"}, Route{4, "next", "GamePlaySceneSeventh"},
                    Route{5, "next", "GamePlaySceneMakeUp"}, Route{8, "refresh", "GamePlaySceneEight"},
                    Route{9, "next", "GamePlaySceneTenth"}));

TEST_F(LevelUpPopup, TouchOutsideTheButtonsOnlySounds) {
  showPopup(2);
  runSince(kTouchOnAfter + 2);
  tap({480, 600});
  // Once the popup is ready the sound belongs to the touch, not to a button, so a miss plays it
  // too.
  EXPECT_EQ(effectsNamed("sounds/selection.mp3"), 1);
  EXPECT_EQ(runningName(), "GamePlaySceneSecond");
  EXPECT_FALSE(director().isSceneChanging());
}

// Past the last level there is no level to open: next leaves the popup usable.
TEST_F(LevelUpPopup, NextOnTheLastLevelKeepsThePopupUsable) {
  showPopup(10);
  runSince(kTouchOnAfter + 2);
  tap(button("next"));
  EXPECT_EQ(runningName(), "GamePlaySceneSecond");
  // The home button must still work after the failed next, which shows that the first tap did not
  // leave the popup locked.
  tap(button("home"));
  EXPECT_EQ(runningName(), "GamePlaySceneSelection");
}

// Both star results occur; star particle 2 restarts exactly with the two-star result.
TEST_F(LevelUpPopup, StarCountDrawsOneOrTwoAndTheSecondParticleFollowsIt) {
  std::set<int> counts;
  showPopup(1);
  for (int i = 0; i < 12; ++i) {
    // showPopup has already put up the first popup; later rounds replace it, so that one popup at
    // a time lies over the level and each makes its own draw.
    if (i > 0) {
      popup_->removeFromParent();
      popup_ = game::LevelUp::createLevelUp(nullptr, level(), 1);
      level()->addChild(popup_, 20);
      popup_->showLevel();
    }
    // The star count and the particles are settled a few frames after showLevel, so they are read
    // only after these.
    frames(4);
    int stars = popup_->getStarCount();
    counts.insert(stars);
    auto particles = [this](const char* name) {
      return dynamic_cast<engine::ParticleSystemQuad*>(popup_->getBoard()->getChildByName(name));
    };
    EXPECT_TRUE(particles("particleStar1")->isActive());
    EXPECT_EQ(particles("particleStar2")->isActive(), stars == 2);
    EXPECT_FALSE(particles("particleStar3")->isActive());
  }
  EXPECT_EQ(counts, (std::set<int>{1, 2}));
  // The trace covers the whole test, so twelve popups must add up to twelve star animations, one
  // apiece, whichever result each drew.
  EXPECT_EQ(traceWith({"\"anim\"", "\"star1\""}).size() + traceWith({"\"anim\"", "\"star2\""}).size(), 12u);
}

}  // namespace
}  // namespace gametest
