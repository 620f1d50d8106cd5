// Level 10, the beach, on the simulated clock: the whole chain one step at a time to the
// end of the story, releases short of a target, the colour grids, the music pause, the
// home button, and a capture that fails (this world draws no pixels).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/services/RecordingAudioEngine.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "game/levels/GamePlaySceneTenth.h"
#include "tests/game/LevelPlayWorld.h"

namespace gametest {
namespace {

using Level = game::GamePlaySceneTenth;
using Task = Level::Task;
using Drag = Level::Drag;

const std::string kGirlHead = "girl/mainBone/headBone/";

class Beach : public LevelPlayWorld<Level> {
 protected:
  // One touch (or drag) per step, in the order the chain arms them.
  std::vector<std::pair<Task, std::function<void()>>> chain() {
    std::vector<std::pair<Task, std::function<void()>>> steps;
    steps.push_back({Task::FlowerButton, [this] { tapNode("btn0"); }});
    for (int i = 0; i < 5; ++i)
      steps.push_back({Task(int(Task::Flower0) + i), [this, i] {
                         dragNode("windowFlower/b" + std::to_string(i), "windowFlower/" + std::to_string(i));
                       }});
    steps.push_back({Task::DiggerButton, [this] { dragNode("btn1", "digger"); }});
    steps.push_back({Task::Shell1, [this] { dragNode("shellonEarth1", "basket"); }});
    steps.push_back({Task::Shell2, [this] { dragNode("shellonEarth2", "basket"); }});
    steps.push_back({Task::NecklaceButton, [this] { tapNode("btn2"); }});
    for (int i = 0; i < 5; ++i)
      steps.push_back({Task(int(Task::Piece0) + i), [this, i] {
                         dragNode("window2/btn" + std::to_string(i), "window2/place" + std::to_string(i));
                       }});
    steps.push_back({Task::ColourGrid, [this] { tapNode("necklaceColorGrid/tick"); }});
    steps.push_back({Task::MusicButton, [this] { tapNode("btn3"); }});
    for (int k = 0; k < 4; ++k)
      steps.push_back(
          {Task(int(Task::Candle0) + k), [this, k] { dragNode("btn4", "candle" + std::to_string(k)); }});
    steps.push_back({Task::LightGrid, [this] { tapNode("merryGrid/tick"); }});
    return steps;
  }

  // Runs frames until the task is armed (at most 15 s), and tells whether it was.
  bool waitArmed(Task task) {
    for (int i = 0; i < 15 * 30 && !level()->isArmed(task); ++i) frames(1);
    return level()->isArmed(task);
  }
  // Plays the chain from step `from` until `target` waits for its touch.
  void playUntilArmed(Task target, Task from = Task::FlowerButton) {
    runSince(kTouchOnAfter + 0.1);  // the exit menu's pause at entry
    for (const auto& [task, touchIt] : chain()) {
      if (int(task) < int(from)) continue;
      ASSERT_TRUE(waitArmed(task)) << "step " << int(task) << " never armed";
      EXPECT_EQ(level()->armedCount(), 1u) << "step " << int(task);
      if (task == target) return;
      touchIt();
    }
  }
  std::string textureOf(const std::string& path) {
    auto* sprite = dynamic_cast<engine::Sprite*>(named(path));
    return sprite ? sprite->getTextureName() : "";
  }
  int expressionsSince(double t) {
    int n = 0;
    for (double at : timesWith({"\"effect\"", "\"expressions/"})) n += at > t;
    return n;
  }
};

// The whole story, one step armed at a time; after the tick of the lights the end runs on
// its timetable and leaves home, sound and a bobbing capture button in the middle, no
// task armed and no popup.
TEST_F(Beach, ChainPlaysToTheEndOfTheStory) {
  Level* level = startLevel();
  EXPECT_EQ(store().getIntegerForKey(game::keys::kCurrScene, -1), 0);
  EXPECT_EQ(level->getNextButton(), nullptr);
  EXPECT_EQ(level->getBeachCaptureButton()->getPosition(), engine::Vec2(839, 37));
  EXPECT_TRUE(level->getBeachCaptureButton()->isVisible());
  EXPECT_FALSE(level->getPhotoFrame()->isVisible());
  EXPECT_FALSE(named("popup/text3")->isVisible());
  EXPECT_TRUE(named("popup/text10")->isVisible());

  ASSERT_NO_FATAL_FAILURE(playUntilArmed(Task::LightGrid));
  double tick = now();
  tapNode("merryGrid/tick");
  EXPECT_EQ(level->armedCount(), 0u);
  EXPECT_TRUE(named("light")->isVisible());  // no colour chosen: the default lights stay
  EXPECT_FALSE(named("dummyMarry")->isVisible());

  runTo(tick + 6.9);
  EXPECT_FALSE(named("finalParticle")->isVisible());
  runTo(tick + 7.1);
  EXPECT_TRUE(named("finalParticle")->isVisible());
  EXPECT_EQ(level->getHomeButton()->getPosition(), engine::Vec2(388.03f, 75.76f));
  EXPECT_EQ(level->getSoundButton()->getPosition(), engine::Vec2(454.4f, 74.49f));
  runTo(tick + 9.9);
  EXPECT_FALSE(named("finalParticle")->isVisible());
  engine::Vec2 capture = level->getBeachCaptureButton()->getPosition();
  EXPECT_NEAR(capture.x, 520.31, 1e-3);
  EXPECT_GT(capture.y, 77.67);  // bobbing upwards

  const std::vector<std::pair<std::string, double>> timetable = {
      {"sounds/completion.mp3", 2},
      {"sounds/popups/beach-scene/completion-popup.mp3", 3},
      {"sounds/when-finalized.mp3", 7}};
  for (const auto& [file, at] : timetable) {
    std::vector<double> times = timesWith({"\"effect\"", file});
    ASSERT_FALSE(times.empty()) << file;
    EXPECT_NEAR(times.back() - tick, at, 0.05) << file;
  }
  EXPECT_TRUE(popups().empty());
  EXPECT_EQ(level->armedCount(), 0u);
}

// A flower let go short of its slot glides home in 0.5 s and hides its slot; the step
// stays armed, every effect is silenced and the expression sounds end for good.
TEST_F(Beach, FlowerReleasedShortGoesHomeAndSilencesTheLevel) {
  startLevel();
  ASSERT_NO_FATAL_FAILURE(playUntilArmed(Task::Flower0));
  down(at("windowFlower/b0"));
  EXPECT_TRUE(level()->isDragging(Drag::Flower0));
  EXPECT_EQ(named("windowFlower/0")->getOpacity(), 200);
  move({600, 500});
  double released = now();
  up({600, 500});
  EXPECT_FALSE(level()->isDragging(Drag::Flower0));
  EXPECT_TRUE(level()->isArmed(Task::Flower0));
  EXPECT_EQ(named("windowFlower/0")->getOpacity(), 0);
  EXPECT_EQ(audio().playingEffectCount(), 0u);

  runTo(released + 0.6);
  EXPECT_NEAR(positionOf("windowFlower/b0").x, 104.89, 0.01);
  EXPECT_NEAR(positionOf("windowFlower/b0").y, -114.81, 8);  // shaking again
  wait(25);
  EXPECT_EQ(expressionsSince(released), 0);

  dragNode("windowFlower/b0", "windowFlower/0");
  EXPECT_FALSE(level()->isArmed(Task::Flower0));
  EXPECT_FALSE(named("windowFlower/b0")->isVisible());
  EXPECT_EQ(named("windowFlower/0")->getOpacity(), 255);
  EXPECT_EQ(effectsNamed("sounds/beach-scene/flowers-making.mp3"), 1);
}

// The necklace grid: the last colour touched wins on the panel and on the girl; the tick
// moves on to the music either way. Without a colour nothing changes.
TEST_F(Beach, NecklaceColourLastTouchWinsAndTickMovesOn) {
  const std::vector<std::pair<std::vector<int>, std::string>> cases = {{{}, "girl/noNecklace.png"},
                                                                       {{1, 4}, "necklaceColor/4.png"}};
  for (const auto& [cells, texture] : cases) {
    startLevel();
    ASSERT_NO_FATAL_FAILURE(playUntilArmed(Task::ColourGrid));
    EXPECT_TRUE(named("necklaceColorGrid")->isVisible());
    for (int cell : cells) tapNode("necklaceColorGrid/" + std::to_string(cell));
    tapNode("necklaceColorGrid/tick");
    EXPECT_FALSE(level()->isArmed(Task::ColourGrid));
    EXPECT_EQ(textureOf(kGirlHead + "necklace"), texture);
    EXPECT_EQ(named("window2/dummyNecklace")->isVisible(), !cells.empty());
    EXPECT_EQ(named("window2/place0")->isVisible(), cells.empty());
    if (!cells.empty()) {
      EXPECT_EQ(textureOf("window2/dummyNecklace"), texture);
    }
    EXPECT_TRUE(waitArmed(Task::MusicButton));
  }
}

// The music button silences the background music for the 5.5 s of its song, then the
// first candle is offered.
TEST_F(Beach, MusicPausesTheBackgroundMusic) {
  startLevel();
  ASSERT_NO_FATAL_FAILURE(playUntilArmed(Task::MusicButton));
  double at = now();
  tapNode("btn3");
  EXPECT_FALSE(audio().isBackgroundMusicPlaying());
  ASSERT_EQ(traceWith({"\"effect\"", "music-sound.mp3", "\"loop\":true"}).size(), 1u);
  runTo(at + 5.4);
  EXPECT_FALSE(audio().isBackgroundMusicPlaying());
  runTo(at + 5.6);
  EXPECT_TRUE(audio().isBackgroundMusicPlaying());
  EXPECT_FALSE(level()->isArmed(Task::Candle0));
  runTo(at + 6.6);
  EXPECT_TRUE(level()->isArmed(Task::Candle0));
}

// A candle let go short goes home and hides; the candle button comes back with its hint and
// offers the same candle. After the fourth candle the button shows but takes no touch.
TEST_F(Beach, CandleReleasedShortIsOfferedAgain) {
  startLevel();
  ASSERT_NO_FATAL_FAILURE(playUntilArmed(Task::Candle0));
  down(at("btn4"));
  EXPECT_FALSE(named("btn4")->isVisible());
  EXPECT_TRUE(named("candle0D")->isVisible());
  EXPECT_EQ(named("candle0")->getOpacity(), 180);
  move({300, 300});
  up({300, 300});
  EXPECT_EQ(named("candle0")->getOpacity(), 0);
  wait(0.6);
  EXPECT_FALSE(named("candle0D")->isVisible());
  EXPECT_TRUE(named("btn4")->isVisible());
  EXPECT_NEAR(positionOf("candle0D").x, 47.85, 0.01);
  EXPECT_TRUE(level()->isArmed(Task::Candle0));

  ASSERT_NO_FATAL_FAILURE(playUntilArmed(Task::LightGrid, Task::Candle0));
  EXPECT_TRUE(named("btn4")->isVisible());
  tapNode("btn4");
  EXPECT_FALSE(named("candle3D")->isVisible());
}

// Home leaves for the selection and starts the background music again.
TEST_F(Beach, HomeRestartsTheMusicAndLeaves) {
  Level* level = startLevel();
  runSince(kTouchOnAfter + 0.1);
  std::size_t plays = traceWith({"\"music\"", "\"play\"", "sounds/bg.mp3"}).size();
  tap(level->getHomeButton()->getPosition());
  EXPECT_EQ(traceWith({"\"music\"", "\"play\"", "sounds/bg.mp3"}).size(), plays + 1);
  wait(0.6);
  EXPECT_EQ(runningName(), "GamePlaySceneSelection");
}

// The capture works at any time. This world draws no pixels, so it fails: the frame goes,
// the buttons come back and, once the new exit menu's pause is over, the level answers
// touches again, including its back key and its sound button.
TEST_F(Beach, FailedCaptureGivesTheLevelBack) {
  Level* level = startLevel();
  runSince(kTouchOnAfter + 0.1);
  ASSERT_TRUE(waitArmed(Task::FlowerButton));
  down(level->getBeachCaptureButton()->getPosition());
  EXPECT_TRUE(level->getPhotoFrame()->isVisible());
  EXPECT_FALSE(level->getHomeButton()->isVisible());
  EXPECT_FALSE(level->getSoundMenu()->isVisible());
  EXPECT_EQ(effectsNamed("sounds/camera.mp3"), 1);
  up(level->getBeachCaptureButton()->getPosition());
  wait(0.2);
  EXPECT_FALSE(level->getPhotoFrame()->isVisible());
  EXPECT_TRUE(level->getHomeButton()->isVisible());
  EXPECT_TRUE(level->getBeachCaptureButton()->isVisible());
  EXPECT_TRUE(level->getSoundMenu()->isVisible());
  EXPECT_EQ(runningName(), "GamePlaySceneTenth");
  EXPECT_FALSE(errors().empty());

  wait(kTouchOnAfter);
  tapNode("btn0");
  EXPECT_EQ(traceWith({"\"anim\"", "\"flowerCome\""}).size(), 1u);
  tap(level->getSoundButton()->getPosition());
  EXPECT_FALSE(store().getBoolForKey(game::keys::kSoundState, true));
}

}  // namespace
}  // namespace gametest
