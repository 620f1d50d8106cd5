// Level 2, the office, on the simulated clock: the card drag, the colour panel, the tasks
// that become touchable only when their sequence has armed them, and the level's end.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Sprite.h"
#include "game/levels/GamePlaySceneFirst.h"
#include "tests/game/LevelPlayWorld.h"

namespace gametest {
namespace {

using Level = game::GamePlaySceneFirst;
using Task = Level::Task;

const engine::Vec2 kCardHome{58.02f, 496.26f};

class Office : public LevelPlayWorld<Level> {
 protected:
  // One touch per task, in the order the chain arms them.
  const std::vector<std::pair<Task, std::function<void()>>> chain_ = {
      {Task::Card, [this] { dragNode("btn0", "handP"); }},
      {Task::TableColour, [this] { tapNode("btn1"); }},
      {Task::ColourGrid, [this] { tapNode("grid/cross"); }},
      {Task::LockButton, [this] { tapNode("btn2"); }},
      {Task::Key, [this] { tapNode("lockGrid/key"); }},
      {Task::Boy, [this] { tapNode("boyFront1"); }},
      {Task::PenButton, [this] { tapNode("btn3"); }},
      {Task::Pen, [this] { tapNode("sigGrid/pen"); }},
      {Task::CashMachine, [this] { tapNode("atmGrid/atm"); }},
      {Task::Money, [this] { tapNode("atmGrid/rupees"); }},
      {Task::Phone, [this] { tapNode("phone"); }},
      {Task::Message1, [this] { tapNode("cellBg/btn"); }},
      {Task::Message2, [this] { tapNode("cellBg/btn"); }},
      {Task::Message3, [this] { tapNode("cellBg/btn"); }},
      {Task::Bag, [this] { tapNode("btn4"); }},
      {Task::Item1, [this] { tapNode("parseGrid/0"); }},
      {Task::Item2, [this] { tapNode("parseGrid/1"); }},
      {Task::Item3, [this] { tapNode("parseGrid/2"); }},
  };

  // Runs frames until the task is armed (at most 15 s), and tells whether it was.
  bool waitArmed(Task task) {
    for (int i = 0; i < 15 * 30 && !level()->isArmed(task); ++i) frames(1);
    return level()->isArmed(task);
  }
  // Plays the chain from the start until `target` waits for its touch.
  void playUntilArmed(Task target) {
    for (const auto& [task, touchIt] : chain_) {
      ASSERT_TRUE(waitArmed(task)) << "task " << int(task) << " never armed";
      EXPECT_EQ(level()->armedCount(), 1u) << "task " << int(task);
      if (task == target) return;
      touchIt();
    }
  }
  std::string tableTexture() { return static_cast<engine::Sprite*>(named("table"))->getTextureName(); }
};

// A card let go anywhere but the reader flies home over 0.5 s and starts its hint again;
// picked up while still flying, it follows the finger at once.
TEST_F(Office, CardDroppedShortFliesHomeAndCanBeDraggedAgainAtOnce) {
  startLevel();
  runSince(kTouchOnAfter + 0.1);
  ASSERT_TRUE(level()->isArmed(Task::Card));

  down(at("btn0"));
  EXPECT_TRUE(level()->isDraggingCard());
  EXPECT_TRUE(named("handP")->isVisible());
  move({300, 420});
  EXPECT_EQ(positionOf("btn0"), engine::Vec2(300, 420));
  up({300, 420});
  EXPECT_FALSE(named("handP")->isVisible());
  EXPECT_TRUE(level()->isArmed(Task::Card));

  wait(0.2);  // mid-flight
  down(at("btn0"));
  move({320, 430});
  wait(0.5);
  EXPECT_EQ(positionOf("btn0"), engine::Vec2(320, 430));
  up({320, 430});
  wait(0.6);
  EXPECT_NEAR(positionOf("btn0").x, kCardHome.x, 0.01);
  EXPECT_NEAR(positionOf("btn0").y, kCardHome.y, 0.01);
  EXPECT_EQ(traceWith({"\"anim\"", "\"btn0Anim\""}).size(), 2u);  // the introduction's and the last release's

  double placed = now();
  dragNode("btn0", "handP");
  EXPECT_FALSE(named("btn0")->isVisible());
  EXPECT_FALSE(level()->isArmed(Task::Card));
  EXPECT_EQ(effectsNamed("sounds/girl-office-scene/card-on-position.mp3"), 1);
  runTo(placed + 2.2);
  EXPECT_FALSE(level()->isArmed(Task::TableColour));
  runTo(placed + 2.5);
  EXPECT_TRUE(level()->isArmed(Task::TableColour));
}

// Every swatch touched while the panel is open re-textures the table; the cross closes
// the panel, after which the swatches do nothing. The colour is not stored.
TEST_F(Office, SwatchesRetextureTheTableUntilTheCross) {
  startLevel();
  runSince(kTouchOnAfter + 0.1);
  tapNode("btn1");  // not armed yet
  EXPECT_FALSE(named("grid")->isVisible());

  ASSERT_NO_FATAL_FAILURE(playUntilArmed(Task::TableColour));
  tapNode("btn1");
  EXPECT_TRUE(named("grid")->isVisible());
  EXPECT_FALSE(named("table")->isVisible());
  tapNode("grid/gb2");
  EXPECT_TRUE(named("table")->isVisible());
  EXPECT_EQ(tableTexture(), "tableData/2.png");
  tapNode("grid/gb5");
  EXPECT_EQ(tableTexture(), "tableData/5.png");
  engine::Vec2 swatch1 = at("grid/gb1");

  tapNode("grid/cross");
  EXPECT_FALSE(named("grid")->isVisible());
  EXPECT_TRUE(level()->isArmed(Task::LockButton));
  tap(swatch1);
  EXPECT_EQ(tableTexture(), "tableData/5.png");
  EXPECT_EQ(effectsNamed("sounds/girl-office-scene/table-colour-change.mp3"), 2);
  EXPECT_EQ(store().getIntegerForKey(game::keys::kColorVal, -1), 0);
}

// The boy can be let in only once the key's sequence has armed him, 9.5 s after the key;
// the door stands open until he is in.
TEST_F(Office, BoyAnswersOnlyAfterTheKeySequence) {
  startLevel();
  ASSERT_NO_FATAL_FAILURE(playUntilArmed(Task::Key));
  double keyAt = now();
  tapNode("lockGrid/key");
  runTo(keyAt + 9.35);
  tapNode("boyFront1");
  EXPECT_EQ(effectsNamed("sounds/girl-office-scene/speaking/when-enter-door.mp3"), 0);
  EXPECT_FALSE(named("handOnBoy")->isVisible());
  EXPECT_FALSE(named("lock")->isVisible());
  EXPECT_NEAR(named("door")->getScaleX(), 0.25, 1e-3);

  runTo(keyAt + 9.65);
  EXPECT_TRUE(level()->isArmed(Task::Boy));
  EXPECT_TRUE(named("handOnBoy")->isVisible());
  tapNode("boyFront1");
  EXPECT_EQ(effectsNamed("sounds/girl-office-scene/speaking/when-enter-door.mp3"), 1);
  EXPECT_FALSE(named("handOnBoy")->isVisible());
  wait(2.6);
  EXPECT_NEAR(named("door")->getScaleX(), 1, 1e-3);
  EXPECT_TRUE(level()->isArmed(Task::PenButton));
}

// The one answer button serves three messages: a second touch before the next message is
// armed shows nothing more.
TEST_F(Office, EachMessageNeedsItsOwnTouch) {
  startLevel();
  ASSERT_NO_FATAL_FAILURE(playUntilArmed(Task::Message1));
  tapNode("cellBg/btn");
  tapNode("cellBg/btn");
  wait(1.1);
  EXPECT_NEAR(named("cellBg/pop1")->getScaleX(), 1, 1e-3);
  EXPECT_EQ(named("cellBg/pop2")->getScaleX(), 0);
  EXPECT_FALSE(level()->isArmed(Task::Message2));

  ASSERT_TRUE(waitArmed(Task::Message2));
  tapNode("cellBg/btn");
  wait(1.1);
  EXPECT_NEAR(named("cellBg/pop2")->getScaleX(), 1, 1e-3);
  EXPECT_EQ(named("cellBg/pop3")->getScaleX(), 0);
}

// The whole chain arms one task at a time; the popup with number 2 opens 4.25 s after
// the third item, once.
TEST_F(Office, LastItemOpensThePopupWithNumberTwo) {
  startLevel();
  ASSERT_NO_FATAL_FAILURE(playUntilArmed(Task::Item3));
  double lastAt = now();
  tapNode("parseGrid/2");
  EXPECT_EQ(level()->armedCount(), 0u);
  runTo(lastAt + 4.15);
  EXPECT_TRUE(popups().empty());
  runTo(lastAt + 4.4);
  ASSERT_EQ(popups().size(), 1u);
  EXPECT_EQ(popups().front()->getLevelNumber(), 2);
  EXPECT_EQ(popups().front()->getLocalZOrder(), 20);
  wait(5);
  EXPECT_EQ(popups().size(), 1u);
  EXPECT_EQ(effectsNamed("sounds/congratulation2.mp3"), 0);  // this level ends with no sound of its own
}

}  // namespace
}  // namespace gametest
