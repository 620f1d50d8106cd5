// Level 6, make-up, on the simulated clock: its own frame, the item grid and its pages,
// the flight of an item onto the girl, the eyes, the photo and the frame buttons.
#include <string>
#include <vector>

#include "engine/physics/PhysicsBody.h"
#include "engine/scenefile/Timeline.h"
#include "engine/ui/Menu.h"
#include "game/levels/GamePlaySceneMakeUp.h"
#include "tests/game/FreePlayWorld.h"

namespace gametest {
namespace {

using Level = game::GamePlaySceneMakeUp;
constexpr engine::Vec2 kCapture{124, 465};
const std::string kHead = "mainBone/headBone/";

class MakeUp : public FreePlayWorld<Level> {};

TEST_F(MakeUp, BuildAndEntryLayTheFrameOut) {
  Level* level = startLevel();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(store().getIntegerForKey(game::keys::kCurrScene, -1), 6);
  EXPECT_EQ(level->getHomeButton()->getPosition(), engine::Vec2(50, 565));
  EXPECT_EQ(level->getNextButton()->getPosition(), engine::Vec2(124, 565));
  EXPECT_EQ(level->getCaptureButton()->getPosition(), kCapture);
  EXPECT_EQ(level->getCaptureButton()->getScaleX(), 0);
  EXPECT_EQ(level->getHomeButton()->getLocalZOrder(), 2);
  EXPECT_TRUE(level->areButtonsActive());
  EXPECT_EQ(level->getSoundMenu()->getLocalZOrder(), 2);

  // The edge box leaves 200 points at the top.
  bool edge = false;
  for (engine::Node* child : level->getChildren())
    if (engine::PhysicsBody* body = child->getPhysicsBody()) {
      edge = true;
      EXPECT_EQ(body->getSize(), engine::Size(960, 440));
      EXPECT_EQ(child->getPosition(), engine::Vec2(480, 220));
    }
  EXPECT_TRUE(edge);

  EXPECT_EQ(level->getSceneRoot()->getPosition(), engine::Vec2(0, 0));
  EXPECT_EQ(level->getSceneRoot()->getLocalZOrder(), 1);
  EXPECT_TRUE(level->getSceneTimeline()->isPlaying());
  EXPECT_TRUE(level->getSceneTimeline()->isLooping());
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(skin(kHead + "hairPiece" + std::to_string(n))->getOpacity(), 0) << n;

  // Twelve icons per category under the hidden grid, page p slot s holding item p × 4 + s.
  const game::ItemGrid& grid = level->getItemGrid();
  EXPECT_FALSE(grid.isOpen());
  EXPECT_EQ(grid.getGrid()->getLocalZOrder(), 2);
  engine::Sprite* icon = grid.item(2, 1, 3);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->getTextureName(), "makeUp/item2/small/7.png");
  EXPECT_EQ(icon->getTag(), 7);
  EXPECT_EQ(icon->getPosition(), engine::Vec2(71.8f, 59.19f));
  EXPECT_EQ(icon->getParent(), grid.getGrid());
  EXPECT_EQ(grid.item(4, 0, 0), nullptr);
  EXPECT_EQ(grid.item(0, 3, 0), nullptr);
  EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(MakeUp, IntroductionPlaysItsStepsThenTurnsTouchOn) {
  startLevel();
  runSince(1.1);
  EXPECT_FALSE(store().getBoolForKey(game::keys::kTouchState, true));
  runSince(kTouchOnAfter);
  EXPECT_TRUE(store().getBoolForKey(game::keys::kTouchState, false));
  EXPECT_EQ(effectsNamed("sounds/makeup/speaking/start.mp3"), 1);
  EXPECT_EQ(effectsNamed("jump_0.mp3"), 1);
  std::vector<double> steps = timesWith({"\"effect\"", "move_sound.mp3"});
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_NEAR(steps[0] - timesWith({"\"effect\"", "jump_0.mp3"})[0], 0.3, 1.0 / 30 + 1e-6);
  EXPECT_NEAR(steps[4] - steps[0], 4 * 0.16667, 2.0 / 30);
}

// Pages wrap both ways, a category keeps the page, and these touches are refused so the
// eyes do not follow them.
TEST_F(MakeUp, PagesWrapAndCategoriesKeepThePage) {
  Level* level = playLevel();
  openCategory(0);
  EXPECT_TRUE(level->getItemGrid().isOpen());
  EXPECT_EQ(shownItems(), (std::vector<int>{0, 1, 2, 3}));
  struct Step {
    const char* arrow;
    std::vector<int> shown;
  } steps[] = {{"grid/up", {4, 5, 6, 7}},
               {"grid/up", {8, 9, 10, 11}},
               {"grid/up", {0, 1, 2, 3}},
               {"grid/down", {8, 9, 10, 11}}};
  for (const Step& step : steps) {
    tapNode(step.arrow);
    EXPECT_EQ(shownItems(), step.shown) << step.arrow;
  }
  openCategory(1);
  EXPECT_EQ(level->getItemGrid().getCategory(), 1);
  EXPECT_EQ(shownItems(), (std::vector<int>{8, 9, 10, 11}));
  EXPECT_EQ(level->getLenz()->getPosition(), level->getLenzRest());
  EXPECT_EQ(traceWith({"\"touch_result\"", "\"down\"", "\"accepted\":false"}).size(), 6u);
}

TEST_F(MakeUp, CategoryStopsEffectsAndSoundsAPageFlipOnlyStops) {
  playLevel();
  std::size_t stopsBefore = traceWith({"\"effects_stop\""}).size();
  openCategory(2);
  std::size_t stopsAfterOpen = traceWith({"\"effects_stop\""}).size();
  EXPECT_GT(stopsAfterOpen, stopsBefore);
  EXPECT_EQ(effectsNamed("sounds/makeup/decoration-apply.mp3"), 1);
  tapNode("grid/up");
  EXPECT_GT(traceWith({"\"effects_stop\""}).size(), stopsAfterOpen);
  EXPECT_EQ(effectsNamed("sounds/makeup/decoration-apply.mp3"), 1);
}

// The gloss ("1") changes at the touch; the lipstick ("0") only when the flight arrives,
// and only then are the bare lips hidden.
TEST_F(MakeUp, LipstickArrivesAfterTheGloss) {
  Level* level = playLevel();
  openCategory(0);
  tapNode("grid/up");
  tapSlot(2);  // item 6
  EXPECT_EQ(skin(kHead + "1")->getTextureName(), "makeUp/item4/6.png");
  EXPECT_FALSE(skin(kHead + "0")->isVisible());
  EXPECT_EQ(skin(kHead + "lip1")->getOpacity(), 255);
  EXPECT_FALSE(level->getItemGrid().isOpen());
  EXPECT_EQ(level->getCaptureButton()->getScaleX(), 1);
  double touched = now();

  runTo(touched + kFlight - 0.1);
  EXPECT_FALSE(skin(kHead + "0")->isVisible());
  runTo(touched + kFlight + 0.1);
  EXPECT_TRUE(skin(kHead + "0")->isVisible());
  EXPECT_EQ(skin(kHead + "0")->getTextureName(), "makeUp/item0/6.png");
  EXPECT_EQ(skin(kHead + "lip1")->getOpacity(), 0);
  EXPECT_EQ(skin(kHead + "lip2")->getOpacity(), 0);
  EXPECT_EQ(effectsNamed("sounds/completion-2.mp3"), 1);
  EXPECT_EQ(traceWith({"\"effect\"", "sounds/success_"}).size(), 1u);
  EXPECT_EQ(traceWith({"\"effect\"", "sounds/mu_"}).size(), 1u);
  runTo(touched + kFlight + 0.4);
  std::string comment = "makeup/speaking/" + std::to_string(level->getRandomNumber()) + ".mp3";
  EXPECT_EQ(effectsNamed(comment), 1);
}

TEST_F(MakeUp, EachCategoryDressesItsOwnTarget) {
  playLevel();
  const char* targets[] = {"0", "blush", "lenzBone/lenzMakeUp", "maskara"};
  for (int c = 0; c < 4; ++c) {
    openCategory(c);
    tapSlot(c);
    runTo(now() + kFlight + 0.1);
    engine::Sprite* target = skin(kHead + targets[c]);
    EXPECT_TRUE(target->isVisible()) << targets[c];
    EXPECT_EQ(target->getTextureName(), "makeUp/item" + std::to_string(c) + "/" + std::to_string(c) + ".png");
  }
}

// A spoken comment picked while an expression sound is pending takes its number.
TEST_F(MakeUp, SpokenCommentReplacesThePendingExpressionNumber) {
  Level* level = playLevel();
  runSince(12.1);  // an expression number was drawn at 12 s; it plays at 14 s
  openCategory(3);
  tapSlot(0);
  runSince(13.5);
  int comment = level->getRandomNumber();
  EXPECT_LT(comment, 7);
  runSince(14.1);
  std::string last = traceWith({"\"effect\"", "expressions/"}).back();
  EXPECT_NE(last.find("expressions/" + std::to_string(comment) + ".mp3"), std::string::npos) << last;
}

// The comment plays the number picked at the arrival (0 to 6), even when the expression
// loop draws its own number (0 to 12) during the 0.2 s before it plays.
TEST_F(MakeUp, SpokenCommentKeepsItsNumberWhenTheExpressionLoopDrawsInBetween) {
  playLevel();
  runSince(2.5);
  std::vector<double> played = timesWith({"\"effect\"", "expressions/"});
  ASSERT_FALSE(played.empty());
  double firstDraw = played.front() - 2;  // draw, 2 s, play, 10 s
  for (int cycle = 1; cycle <= 6; ++cycle) {
    double draw = firstDraw + 12 * cycle;
    openCategory(cycle % 4);
    runTo(draw - kFlight - 0.1);
    tapSlot(cycle % 4);  // arrives 0.1 s before the draw, speaks 0.1 s after it
    runTo(draw + 0.5);
  }
  std::vector<std::string> comments = traceWith({"\"effect\"", "makeup/speaking/"});
  ASSERT_EQ(comments.size(), 7u);  // the start line and six comments
  for (const std::string& line : comments) {
    std::size_t at = line.find("makeup/speaking/") + 16;
    std::string name = line.substr(at, line.find('"', at) - at);
    EXPECT_TRUE(name == "start.mp3" || (name.size() == 5 && name[0] >= '0' && name[0] <= '6')) << line;
  }
}

TEST_F(MakeUp, EyesFollowTheFingerAndComeBack) {
  Level* level = playLevel();
  engine::Vec2 rest = level->getLenzRest();
  down({900, 100});
  EXPECT_NE(level->getLenz()->getPosition(), rest);
  move({100, 600});
  EXPECT_NE(level->getLenz()->getPosition(), rest);
  up({100, 600});
  EXPECT_EQ(level->getLenz()->getPosition(), rest);
}

// The capture button is dead at scale 0; once an item is on, the photo is taken with the
// interface hidden. This world cannot capture, so the failed capture brings the interface
// back without a photo (the scenario sees a real one).
TEST_F(MakeUp, PhotoOnlyAfterTheFirstItem) {
  Level* level = playLevel();
  tap(kCapture);
  EXPECT_EQ(effectsNamed("sounds/camera.mp3"), 0);
  EXPECT_TRUE(store().getBoolForKey(game::keys::kTouchState, false));

  openCategory(1);
  tapSlot(1);
  runTo(now() + kFlight + 0.1);
  down(kCapture);
  EXPECT_EQ(effectsNamed("sounds/camera.mp3"), 1);
  EXPECT_EQ(effectsNamed("sounds/completion.mp3"), 1);
  EXPECT_EQ(effectsNamed("wrong_tap1.mp3"), 1);
  EXPECT_FALSE(level->areButtonsActive());
  up(kCapture);
  frames(2);
  EXPECT_TRUE(level->areButtonsActive());
  EXPECT_TRUE(store().getBoolForKey(game::keys::kTouchState, false));
  EXPECT_TRUE(level->getHomeButton()->isVisible());
  EXPECT_TRUE(level->getCaptureButton()->isVisible());
  EXPECT_TRUE(level->getSoundMenu()->isVisible());
  EXPECT_TRUE(level->getSceneRoot()->getChildByName("btn0")->isVisible());
  EXPECT_EQ(level->getPhoto(), nullptr);
}

// While the capture runs the interface is hidden and the buttons are dead.
TEST_F(MakeUp, CaptureHidesTheInterfaceUntilItsCallback) {
  Level* level = playLevel();
  openCategory(0);
  tapSlot(0);
  runTo(now() + kFlight + 0.1);
  openCategory(2);
  down(kCapture);
  EXPECT_FALSE(level->areButtonsActive());
  EXPECT_FALSE(level->getHomeButton()->isVisible());
  EXPECT_FALSE(level->getSoundMenu()->isVisible());
  EXPECT_FALSE(level->getItemGrid().isOpen());
  EXPECT_FALSE(level->getSceneRoot()->getChildByName("btn3")->isVisible());
}

// Home and next also play "wrong_tap1.mp3"; only home silences the level.
TEST_F(MakeUp, HomeLeadsToTheSelectionAndSilences) {
  playLevel();
  std::size_t stops = traceWith({"\"effects_stop\""}).size();
  tap({50, 565});
  EXPECT_EQ(effectsNamed("selection.mp3"), 1);
  EXPECT_EQ(effectsNamed("wrong_tap1.mp3"), 1);
  EXPECT_GT(traceWith({"\"effects_stop\""}).size(), stops);
  EXPECT_EQ(runningName(), "GamePlaySceneSelection");
}

TEST_F(MakeUp, NextLeadsToDressUpWithoutStoppingEffects) {
  playLevel();
  std::size_t stops = traceWith({"\"effects_stop\""}).size();
  tap({124, 565});
  EXPECT_EQ(effectsNamed("selection.mp3"), 1);
  EXPECT_EQ(effectsNamed("wrong_tap1.mp3"), 1);
  EXPECT_EQ(traceWith({"\"effects_stop\""}).size(), stops);
  EXPECT_EQ(runningName(), "GamePlaySceneDressUp");
}

}  // namespace
}  // namespace gametest
