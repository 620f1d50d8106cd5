// The level frame on the simulated clock, seen through level 1: build and entry, the
// touch switch, the home and next buttons, the expression loop.
#include <cstdlib>
#include <string>

#include "engine/physics/PhysicsBody.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/Timeline.h"
#include "tests/game/LevelTestWorld.h"

namespace gametest {
namespace {

class LevelFrame : public LevelWorld {};

TEST_F(LevelFrame, BuildAndEntryLayTheFrameOut) {
  Level* level = startLevel();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(store().getIntegerForKey(game::keys::kCurrScene, -1), 1);
  EXPECT_TRUE(platform().accelerometer);

  EXPECT_EQ(level->getHomeButton()->getPosition(), engine::Vec2(763, 37));
  EXPECT_EQ(level->getNextButton()->getPosition(), engine::Vec2(839, 37));
  EXPECT_EQ(level->getHomeButton()->getLocalZOrder(), 1);
  EXPECT_EQ(level->getCaptureButton(), nullptr);
  EXPECT_EQ(level->getBurst()->getLocalZOrder(), 5);
  EXPECT_EQ(level->getFingerTrail()->getLocalZOrder(), 6);
  EXPECT_FALSE(level->getBurst()->isActive());
  EXPECT_FALSE(level->getFingerTrail()->isActive());
  EXPECT_EQ(level->getSceneRoot()->getPosition(), engine::Vec2(480, 320));
  EXPECT_EQ(level->getSceneTimeline()->getCurrentFrame(), 0);
  EXPECT_FALSE(level->getSceneTimeline()->isPlaying());

  // The edge box around the visible area, and the curtain lying wholly above the design area.
  bool edge = false, curtain = false;
  for (engine::Node* child : level->getChildren()) {
    if (engine::PhysicsBody* body = child->getPhysicsBody()) {
      edge = true;
      EXPECT_EQ(body->getSize(), engine::Size(960, 640));
      EXPECT_EQ(body->getBorder(), 3);
      EXPECT_EQ(child->getPosition(), engine::Vec2(480, 320));
    }
    auto* sprite = dynamic_cast<engine::Sprite*>(child);
    if (sprite && sprite->getTextureName() == "black.png") {
      curtain = true;
      EXPECT_EQ(child->getLocalZOrder(), 20);
      EXPECT_GE(child->getBoundingBox().getMinY(), 640);
      EXPECT_GE(child->getBoundingBox().size.width, 960);
    }
  }
  EXPECT_TRUE(edge);
  EXPECT_TRUE(curtain);
  EXPECT_EQ(effectsNamed("sounds/girl-awake-up/speaking/start.mp3"), 1);
}

// While "touchState" is false a touch down is refused, and its moves and release never
// reach the level: the finger trail stays where it was.
TEST_F(LevelFrame, RefusedTouchGetsNoMoveOrRelease) {
  startLevel();
  runSince(kTouchOnAfter + 0.1);
  store().setBoolForKey(game::keys::kTouchState, false);
  engine::Vec2 trailBefore = level()->getFingerTrail()->getPosition();

  down(level()->getNextButton()->getPosition());
  EXPECT_EQ(traceWith({"\"touch_result\"", "\"down\"", "\"accepted\":false"}).size(), 1u);
  store().setBoolForKey(game::keys::kTouchState, true);
  move({100, 100});
  up({100, 100});
  EXPECT_EQ(level()->getFingerTrail()->getPosition(), trailBefore);
  EXPECT_TRUE(traceWith({"\"particle\"", "reset", "tinyExp"}).empty());
  EXPECT_EQ(runningName(), "GamePlaySceneSecond");
}

TEST_F(LevelFrame, TouchesWaitForTheExitMenuToLetGo) {
  startLevel();
  runSince(kTouchOnAfter - 0.2);
  tap(level()->getNextButton()->getPosition());
  EXPECT_EQ(runningName(), "GamePlaySceneSecond");
  runSince(kTouchOnAfter + 0.1);
  tap(level()->getNextButton()->getPosition());
  EXPECT_EQ(runningName(), "GamePlaySceneFirst");
}

// Next works in the middle of the introduction, with no task armed; the same touch still
// runs the finger trail. The following level is ready 0.5 s after the press.
TEST_F(LevelFrame, NextDuringTheIntroductionOpensLevelTwoAfterTheFade) {
  startLevel();
  runSince(5);
  ASSERT_EQ(level()->getChildrenCount() > 0, true);
  engine::Vec2 next = level()->getNextButton()->getPosition();
  down(next);
  double pressed = now();
  EXPECT_EQ(level()->getFingerTrail()->getPosition(), next);
  EXPECT_EQ(traceWith({"\"particle\"", "reset", "tinyExp"}).size(), 1u);
  EXPECT_EQ(traceWith({"\"effects_stop\""}).size(), 1u);
  EXPECT_EQ(runningName(), "GamePlaySceneFirst");
  up(next);
  runTo(pressed + 0.6);
  auto ready = timesWith({"\"ready\"", "GamePlaySceneFirst"});
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_NEAR(ready[0] - pressed, 0.5, 1.0 / 30 + 1e-6);
}

// Home silences the level at once (its actions, the expression loop among them, and its
// effects stop before the selection sound) and fades to the selection screen.
TEST_F(LevelFrame, HomeSilencesAtOnceAndOpensTheSelection) {
  startLevel();
  runSince(kTouchOnAfter + 0.5);
  ASSERT_GT(level()->getNumberOfRunningActions(), 0u);
  std::size_t before = trace().size();
  double pressed = now();
  down(level()->getHomeButton()->getPosition());
  EXPECT_EQ(level()->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(store().getBoolForKey(game::keys::kTouchState, true));
  int stopAt = -1, selectionAt = -1;
  for (std::size_t i = before; i < trace().size(); ++i) {
    if (trace()[i].find("\"effects_stop\"") != std::string::npos && stopAt < 0) stopAt = int(i);
    if (trace()[i].find("sounds/selection.mp3") != std::string::npos) selectionAt = int(i);
  }
  EXPECT_GE(stopAt, 0);
  EXPECT_GT(selectionAt, stopAt);
  EXPECT_EQ(runningName(), "GamePlaySceneSelection");
  // Nothing of the level plays any more: no expression and no introduction step.
  runSince(30);
  for (double t : timesWith({"\"effect\"", "expressions/"})) EXPECT_LT(t, pressed);
  EXPECT_TRUE(traceWith({"sounds/1st-level/popup.mp3"}).empty());
}

// One of the thirteen expressions 2 s after entry, then one every 12 s.
TEST_F(LevelFrame, ExpressionLoopPlaysOneOfThirteenEveryTwelveSeconds) {
  startLevel();
  runSince(50);
  auto lines = traceWith({"\"effect\"", "expressions/"});
  ASSERT_EQ(lines.size(), 5u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NEAR(timeOf(lines[i]) - entered(), 2.0 + 12.0 * double(i), 1.0 / 30 + 1e-6) << lines[i];
    auto at = lines[i].find("expressions/");
    int index = std::atoi(lines[i].c_str() + at + 12);
    EXPECT_GE(index, 0);
    EXPECT_LE(index, 12);
  }
  EXPECT_GE(level()->getExpressionIndex(), 0);
  EXPECT_LE(level()->getExpressionIndex(), 12);
}

TEST_F(LevelFrame, ExpressionIndexStaysInRangeOverManyDraws) {
  startLevel();
  bool seen[13] = {};
  for (int i = 0; i < 60; ++i) {
    runSince(12.0 * i + 1);
    int index = level()->getExpressionIndex();
    ASSERT_GE(index, 0);
    ASSERT_LE(index, 12);
    seen[index] = true;
  }
  int distinct = 0;
  for (bool s : seen) distinct += s;
  EXPECT_GE(distinct, 10);
}

// A level with a capture button, on level 1's scene file. The test world's capture has no
// pixels, so every capture fails (in a later frame).
class CaptureLevel : public game::LevelFrame {
 public:
  CaptureLevel() : game::LevelFrame(values()) {}
  static engine::Scene* createScene() { return game::createLevelSceneOf<CaptureLevel>(); }

 private:
  static game::LevelFrameValues values() {
    game::LevelFrameValues v;
    v.className = "CaptureLevel";
    v.number = 4;
    v.currScene = 4;
    v.sceneFile = "gamePlayScene2.csb";
    v.hasCapture = true;
    return v;
  }
};

TEST_F(LevelFrame, FailedCaptureLeavesTheLevelPlayableWithoutAPhoto) {
  store().setBoolForKey(game::keys::kEffectState, true);
  auto* level = start<CaptureLevel>(CaptureLevel::createScene());
  ASSERT_NE(level, nullptr);
  EXPECT_FALSE(level->getCaptureButton()->isVisible());
  EXPECT_EQ(level->getCaptureButton()->getPosition(), engine::Vec2(920, 220));
  runTo(kTouchOnAfter + 0.1);
  level->getHomeButton()->setVisible(false);

  down({920, 220});  // the hidden button's rectangle still takes the photo
  EXPECT_FALSE(store().getBoolForKey(game::keys::kTouchState, true));
  EXPECT_EQ(effectsNamed("sounds/camera.mp3"), 1);
  up({920, 220});
  frames(2);
  EXPECT_TRUE(store().getBoolForKey(game::keys::kTouchState, false));
  EXPECT_TRUE(level->getHomeButton()->isVisible());
  EXPECT_TRUE(level->getNextButton()->isVisible());
  EXPECT_TRUE(level->getCaptureButton()->isVisible());
  EXPECT_EQ(level->getPhoto(), nullptr);
  EXPECT_EQ(runningName(), "CaptureLevel");
}

}  // namespace
}  // namespace gametest
