// The level selection on the simulated clock: the hint hand, the guarded level buttons,
// home before the buttons are armed.
#include <string>
#include <vector>

#include "engine/events/KeyCode.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/ui/Menu.h"
#include "game/ads/exitMenu.h"
#include "game/app/GamePlaySceneSelection.h"
#include "game/app/SettingsKeys.h"
#include "tests/game/ShellWorld.h"

namespace {

namespace keys = game::keys;
using engine::TouchPhase;
using engine::Vec2;

// A design point with y counted up from the bottom: touch() sends y 48 to the view as 640 - 48 =
// 592.
constexpr Vec2 kHome{580, 48};
// Button centres in the placeholder map once it has zoomed out (button i starts level i + 1).
constexpr Vec2 kButtons[] = {{130, 440}, {300, 440}, {470, 440}, {640, 440}, {810, 440},
                             {810, 230}, {640, 230}, {470, 230}, {300, 230}, {130, 230}};
// Indexed like kButtons. The names do not follow the map order: button 0 starts
// GamePlaySceneSecond and button 1 GamePlaySceneFirst.
constexpr const char* kLevels[] = {"GamePlaySceneSecond",  "GamePlaySceneFirst",   "GamePlaySceneThird",
                                   "GamePlaySceneSixth",   "GamePlaySceneSeventh", "GamePlaySceneMakeUp",
                                   "GamePlaySceneDressUp", "GamePlaySceneEight",   "GamePlaySceneNinth",
                                   "GamePlaySceneTenth"};
constexpr double kArmed = 2.33;  // the buttons answer from here on

class SelectionScreen : public gametest::ShellWorld {
 protected:
  // Takes started_ right after the scene is run, since the waits for the opening count from it. A
  // second call in one test replaces selection_.
  game::GamePlaySceneSelection* startSelection() {
    selection_ = start<game::GamePlaySceneSelection>(game::GamePlaySceneSelection::createScene());
    started_ = now();
    return selection_;
  }
  // The extra 2/30 s puts the clock past the arming moment even when a frame falls just short of
  // it.
  void runArmed() { runTo(started_ + kArmed + 2.0 / 30); }
  engine::Node* hand(int n) {
    return selection_->getSelectionNode()->getChildByName("bg")->getChildByName("hand" + std::to_string(n));
  }
  // Returns all shown hands, so a comparison with a one-element list also fails when a second hand
  // is left visible.
  std::vector<int> visibleHands() {
    std::vector<int> out;
    for (int n = 1; n <= 10; ++n)
      if (hand(n)->isVisible()) out.push_back(n);
    return out;
  }
  // The level the running scene is (a stand-in layer carries the level's name).
  std::string runningLevel() {
    engine::Scene* scene = director().getRunningScene();
    std::string name = runningName();
    if (name == "StandInScreen" && !scene->getChildren().empty())
      return scene->getChildren().front()->getName();
    return name;
  }
  game::GamePlaySceneSelection* selection_ = nullptr;
  double started_ = 0;
};

TEST_F(SelectionScreen, HintHandIsTheOneAfterTheLevelPlayedLast) {
  struct Case {
    int currScene;  // -1: nothing stored
    int hand;
  };
  for (Case c : {Case{-1, 1}, Case{0, 1}, Case{1, 2}, Case{4, 5}, Case{9, 10}}) {
    SCOPED_TRACE("currScene " + std::to_string(c.currScene));
    // Both -1 and 0 write 0 and expect hand 1. The hand is the stored value plus one, so 4 shows
    // hand5.
    store().setIntegerForKey(keys::kCurrScene, c.currScene < 0 ? 0 : c.currScene);
    startSelection();
    runTo(started_ + kArmed - 0.1);
    EXPECT_TRUE(visibleHands().empty());
    // The fallback is the opposite of the expected value, here and after arming, so a key that was
    // never written fails the check.
    EXPECT_FALSE(store().getBoolForKey(keys::kTouchState, true));
    runArmed();
    EXPECT_EQ(visibleHands(), std::vector<int>{c.hand});
    EXPECT_TRUE(store().getBoolForKey(keys::kTouchState, false));
  }
}

TEST_F(SelectionScreen, OpeningPlaysZoomOutThenTheLoopedText) {
  startSelection();
  runArmed();
  std::vector<double> zoom = timesWith({"\"ev\":\"anim\"", "\"name\":\"zoomOut\"", "\"loop\":false"});
  std::vector<double> text = timesWith({"\"ev\":\"anim\"", "\"name\":\"textAnim\"", "\"loop\":true"});
  ASSERT_EQ(zoom.size(), 1u);
  ASSERT_EQ(text.size(), 1u);
  EXPECT_NEAR(zoom[0] - started_, 1.0, 1.1 / 30);
  EXPECT_NEAR(text[0] - started_, kArmed, 1.1 / 30);
}

TEST_F(SelectionScreen, EachButtonStartsItsLevel) {
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE("button " + std::to_string(i));
    startSelection();
    runArmed();
    tap(kButtons[i]);
    EXPECT_EQ(selection_->getSelectedLevel(), i);
    EXPECT_TRUE(selection_->isStarted());
    EXPECT_FALSE(selection_->getButtonMenu()->isEnabled());
    EXPECT_TRUE(visibleHands().empty()) << "the hint hand is hidden when a level is chosen";
    EXPECT_EQ(runningLevel(), kLevels[i]);
  }
}

TEST_F(SelectionScreen, ButtonsBeforeTheOpeningEnabledTouchesOnlyChangeTheSelectedLevel) {
  startSelection();
  // 1.5 s lies between the zoom at 1.0 and the arming at 2.33.
  runTo(started_ + 1.5);
  tap(kButtons[3]);
  EXPECT_EQ(selection_->getSelectedLevel(), 3);
  EXPECT_FALSE(selection_->isStarted());
  EXPECT_EQ(runningName(), "GamePlaySceneSelection");
  runArmed();
  // Another button than before: had the early choice stuck, kLevels[3] would run here.
  tap(kButtons[1]);
  EXPECT_EQ(runningLevel(), kLevels[1]);
}

TEST_F(SelectionScreen, TwoButtonsAtOnceStartOnlyTheFirst) {
  startSelection();
  runArmed();
  // Two fingers with their own ids, pressed and never lifted, so a press alone has to start the
  // level.
  touch(TouchPhase::Began, kButtons[2], 0);
  touch(TouchPhase::Began, kButtons[7], 1);
  EXPECT_EQ(runningLevel(), kLevels[2]);
  runTo(now() + 1);
  EXPECT_EQ(timesWith({"\"ev\":\"scene\""}).size(), 2u) << "the selection and one level";
  EXPECT_EQ(countLogs("touch is working"), 1);
}

TEST_F(SelectionScreen, HomeWorksBeforeTheLevelButtonsAreEnabled) {
  startSelection();
  frames(3);
  ASSERT_FALSE(store().getBoolForKey(keys::kTouchState, true));
  tap(kHome);
  EXPECT_EQ(runningName(), "MainMenu");
}

TEST_F(SelectionScreen, BackKeyOpensTheExitDialogOverTheMapAndClosesIt) {
  startSelection();
  runArmed();
  auto* dialog = dynamic_cast<game::exitMenu*>(selection_->getExitMenu());
  ASSERT_NE(dialog, nullptr);
  // The key is only queued and the next frame delivers it, so each press needs its own frames(1)
  // before the checks.
  world().queueKeyReleased(engine::KeyCode::Back);
  frames(1);
  EXPECT_TRUE(dialog->isShown());
  EXPECT_FALSE(selection_->getButtonMenu()->isEnabled());
  world().queueKeyReleased(engine::KeyCode::Back);
  frames(1);
  EXPECT_FALSE(dialog->isShown());
  EXPECT_TRUE(selection_->getButtonMenu()->isEnabled());
}

TEST_F(SelectionScreen, BadStoredLevelIsReportedAndTheMapStillWorks) {
  // The hands end at 10, so 57 asks for hand58, which the map lacks.
  store().setIntegerForKey(keys::kCurrScene, 57);
  startSelection();
  runArmed();
  EXPECT_TRUE(visibleHands().empty());
  // back() on an empty list is undefined, so the test has to stop here when no error was logged.
  ASSERT_FALSE(errors().empty());
  EXPECT_NE(errors().back().find("hand58"), std::string::npos);
  tap(kButtons[0]);
  EXPECT_EQ(runningLevel(), kLevels[0]);
}

}  // namespace
