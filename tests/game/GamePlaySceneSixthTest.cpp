// Level 4, the spa, on the simulated clock: the chain's timings, touches while a sequence
// plays, the gel and towel rubs (only over the face, paced sounds, releases that keep the
// progress), and the level end with popup 4.
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "game/app/LevelUp.h"
#include "game/levels/GamePlaySceneSixth.h"
#include "tests/game/LevelPlayWorld.h"

namespace gametest {
namespace {

using Spa = game::GamePlaySceneSixth;
using Task = Spa::Task;
using Drag = Spa::Drag;
using engine::Vec2;

constexpr const char* kHead = "girl1/mainBone/headBone/";
constexpr double kWaterArmedAfter = 8.58;  // 3 + 1 + 3.33 + 1.25 after the entry transition
constexpr Vec2 kFace{620, 505};            // the centre of "dummyRect2"
constexpr Vec2 kAwayFromFace{300, 300};

class SpaLevel : public LevelPlayWorld<Spa> {
 protected:
  void SetUp() override {
    startLevel();
    runSince(kWaterArmedAfter + 0.05);
    ASSERT_TRUE(level()->isArmed(Task::WaterBottle));
  }
  std::uint8_t opacityOf(const std::string& path) { return named(path)->getOpacity(); }
  std::string head(const char* name) { return kHead + std::string(name); }

  // Touches the task's target and runs its sequence until `next` is armed.
  void finish(const std::string& target, Task next, double within = 15) {
    tapNode(target);
    double until = now() + within;
    while (!level()->isArmed(next) && now() < until) frames(1);
    ASSERT_TRUE(level()->isArmed(next)) << "after " << target;
  }
  // Down on the tool, moves alternating between the face and the tool's start (both
  // counting for the gel hand, whose box reaches the face), then up when asked.
  void rub(const std::string& tool, int moves, Vec2 back, bool release = true) {
    Vec2 from = at(tool);
    down(from);
    for (int i = 0; i < moves; ++i) move(i % 2 ? back : kFace);
    if (release) up(from);
  }
  void playToGelHand() {
    finish("btn0", Task::Roses);
    finish("btn1", Task::LegGel);
    finish("btn2", Task::FaceMask);
    finish("btn3", Task::GelHand);
  }
  void playToTowel() {
    playToGelHand();
    rub("gelHand", 300, kFace);
    finish("btn4", Task::Towel);
  }
};

TEST_F(SpaLevel, BuildWritesItsSettingsAndPreparesTheBubble) {
  EXPECT_EQ(store().getIntegerForKey(game::keys::kCurrScene, 0), 4);
  EXPECT_EQ(store().getIntegerForKey(game::keys::kStyleVal, 0), 2);
  EXPECT_EQ(opacityOf("popup/text3"), 0);
  EXPECT_TRUE(named("popup/text6")->isVisible());
  ASSERT_NE(level()->getCaptureButton(), nullptr);
  EXPECT_FALSE(level()->getCaptureButton()->isVisible());
  EXPECT_EQ(level()->getCaptureButton()->getPosition(), Vec2(920, 220));
}

TEST_F(SpaLevel, EachTaskArmsTheNextAfterItsSequence) {
  struct Step {
    const char* target;
    Task next;
    double after;  // seconds from the touch
  };
  const Step steps[] = {{"btn0", Task::Roses, 5.23},
                        {"btn1", Task::LegGel, 6.75},
                        {"btn2", Task::FaceMask, 11.41},
                        {"btn3", Task::GelHand, 8.66}};
  for (const Step& s : steps) {
    tapNode(s.target);
    double touched = now() - 2.0 / 30;  // the down frame
    EXPECT_EQ(level()->armedCount(), 0u) << s.target;
    runTo(touched + s.after - 0.1);
    EXPECT_FALSE(level()->isArmed(s.next)) << s.target << " too early";
    runTo(touched + s.after + 0.1);
    EXPECT_TRUE(level()->isArmed(s.next)) << s.target << " not armed";
    EXPECT_EQ(level()->armedCount(), 1u) << s.target;
  }
  EXPECT_TRUE(named("gelHand")->isVisible());
}

TEST_F(SpaLevel, TouchesWhileASequencePlaysStartNothing) {
  tapNode("btn0");
  wait(1);
  for (const char* target : {"btn1", "btn2", "btn3", "btn0"}) tapNode(target);
  EXPECT_EQ(effectsNamed("sounds/spa-scene/speaking/flowers-added.mp3"), 0);
  EXPECT_EQ(effectsNamed("sounds/spa-scene/speaking/1st-gel-apply.mp3"), 0);
  EXPECT_EQ(effectsNamed("sounds/spa-scene/speaking/water-add.mp3"), 1);
  EXPECT_EQ(level()->armedCount(), 0u);
}

TEST_F(SpaLevel, GelRubsOnlyOverTheFaceAndKeepsItsProgressAcrossARelease) {
  playToGelHand();
  const std::uint8_t start = opacityOf(head("faceMask"));
  ASSERT_LT(start, 250);

  // Moves away from the face change nothing.
  down(at("gelHand"));
  EXPECT_TRUE(level()->isDragging(Drag::Gel));
  for (int i = 0; i < 5; ++i) move(kAwayFromFace + Vec2(float(i), 0));
  EXPECT_EQ(opacityOf(head("faceMask")), start);
  EXPECT_EQ(level()->getRubCounter(), 0);

  // Each move over the face is one step; the rubbing sound plays on the first and the 31st.
  for (int i = 0; i < 40; ++i) move(kFace + Vec2(float(i % 2), 0));
  EXPECT_EQ(opacityOf(head("faceMask")), start + 40);
  EXPECT_EQ(level()->getRubCounter(), 40);
  EXPECT_EQ(effectsNamed("sounds/spa-scene/rubbing.mp3"), 2);

  // A release sends the hand home and shakes it again; mask and counter keep their values.
  up(kFace);
  EXPECT_FALSE(level()->isDragging(Drag::Gel));
  EXPECT_TRUE(level()->isArmed(Task::GelHand));
  wait(0.5);
  EXPECT_NEAR(positionOf("gelHand").x, 518.22f, 0.5f);
  wait(0.3);
  EXPECT_GT(positionOf("gelHand").x, 519.0f);  // shaking to the right again
  EXPECT_EQ(opacityOf(head("faceMask")), start + 40);
  EXPECT_EQ(level()->getRubCounter(), 40);

  // The rubbing completes on the first move that finds the mask at 250.
  const int toGo = 250 - (start + 40);
  rub("gelHand", toGo, kFace, false);
  EXPECT_TRUE(level()->isArmed(Task::GelHand));
  move(kFace);
  EXPECT_EQ(opacityOf(head("faceMask")), 255);
  EXPECT_EQ(level()->getRubCounter(), 0);
  EXPECT_FALSE(level()->isArmed(Task::GelHand));
  EXPECT_FALSE(level()->isDragging(Drag::Gel));
  up(kFace);
  wait(0.6);
  EXPECT_TRUE(level()->isArmed(Task::Shower));
  EXPECT_NEAR(positionOf("gelHand").x, 1250, 0.5f);
}

TEST_F(SpaLevel, ShowerLineLoopsUntilAllEffectsStop) {
  playToGelHand();
  rub("gelHand", 300, kFace);
  wait(1);
  tapNode("btn4");
  const double touched = now() - 2.0 / 30;
  EXPECT_EQ(traceWith({"\"effect\"", "speaking/shower.mp3", "\"loop\":true"}).size(), 1u);
  runTo(touched + 4.83 + 0.05);
  std::vector<double> stops = timesWith({"\"effects_stop\""});
  ASSERT_FALSE(stops.empty());
  EXPECT_NEAR(stops.back(), touched + 4.83, 2.0 / 30);
  EXPECT_EQ(opacityOf(head("faceMask")), 0);
  EXPECT_EQ(opacityOf(head("faceDrops")), 255);
}

TEST_F(SpaLevel, TowelReleasedEarlyGoesBackAndCanBeTakenAgain) {
  playToTowel();
  const Vec2 button = at("btn5");
  rub("btn5", 20, button);  // ten moves over the face
  EXPECT_EQ(opacityOf(head("faceDrops")), 245);
  wait(0.6);
  EXPECT_FALSE(named("towelWorking")->isVisible());
  EXPECT_TRUE(named("btn5")->isVisible());
  EXPECT_EQ(effectsNamed("sounds/spa-scene/speaking/towel.mp3"), 1);

  // Taken again while it still flies back: it stays in the hand.
  rub("btn5", 2, button);  // one more over the face
  EXPECT_EQ(opacityOf(head("faceDrops")), 244);
  wait(0.2);
  down(button);
  wait(0.6);
  EXPECT_TRUE(named("towelWorking")->isVisible());
  EXPECT_TRUE(level()->isDragging(Drag::Towel));
  EXPECT_EQ(effectsNamed("sounds/spa-scene/speaking/towel.mp3"), 3);

  // The drying completes on the first move over the face that finds the drops at 5.
  for (int i = 0; i < 239; ++i) move(kFace + Vec2(float(i % 2), 0));
  EXPECT_EQ(opacityOf(head("faceDrops")), 5);
  EXPECT_TRUE(level()->isArmed(Task::Towel));
  move(kFace);
  EXPECT_EQ(opacityOf(head("faceDrops")), 0);
  EXPECT_FALSE(level()->isArmed(Task::Towel));
  up(kFace);
  wait(0.6);
  EXPECT_TRUE(level()->isArmed(Task::Cucumber));
}

TEST_F(SpaLevel, CucumberSlicesAndTheClockEndWithPopupFour) {
  playToTowel();
  rub("btn5", 600, at("btn5"));
  wait(0.6);
  ASSERT_TRUE(level()->isArmed(Task::Cucumber));
  finish("btn6", Task::Knife);
  finish("window/knife", Task::FirstSlice);
  finish("window/piece1", Task::SecondSlice);
  EXPECT_FALSE(named("window/piece1")->isVisible());
  EXPECT_TRUE(named(head("cucumber1"))->isVisible());

  tapNode("window/piece2");
  const double touched = now() - 2.0 / 30;
  runTo(touched + 8.1);  // the clock has run: slices back on the board
  EXPECT_TRUE(named("window/piece1")->isVisible());
  EXPECT_TRUE(named("window/piece2")->isVisible());
  EXPECT_FALSE(named(head("cucumber1"))->isVisible());
  EXPECT_FALSE(named(head("cucumber2"))->isVisible());
  EXPECT_TRUE(popups().empty());

  runTo(touched + 12 - 0.1);
  EXPECT_TRUE(popups().empty());
  runTo(touched + 12 + 0.1);
  ASSERT_EQ(popups().size(), 1u);
  EXPECT_EQ(popups()[0]->getLevelNumber(), 4);
  EXPECT_EQ(effectsNamed("sounds/completion-2.mp3"), 1);
  EXPECT_EQ(effectsNamed("sounds/congratulation2.mp3"), 1);
  EXPECT_EQ(level()->armedCount(), 0u);
}

}  // namespace
}  // namespace gametest
