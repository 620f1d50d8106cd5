// Level 1, waking up: the introduction's arming, the two rubbing tasks and the pieces.
#include <string>

#include "tests/game/LevelTestWorld.h"

namespace gametest {
namespace {

constexpr const char* kHead = "girl1/mainBone/headBone/";
constexpr const char* kBrushSound = "sounds/girl-awake-up/teeth-brush.mp3";

class LevelOne : public LevelWorld {
 protected:
  void runFor(double seconds) { runTo(now() + seconds); }
  int opacityOf(const std::string& path) const { return named(path)->getOpacity(); }

  // Moves that keep the held tool over "rect" until the task is done (or `limit` moves).
  int rubOverRect(Task task, int limit) {
    engine::Vec2 a = at("rect"), b = a + engine::Vec2(6, 0);
    int moves = 0;
    while (level()->isArmed(task) && moves < limit) move(moves++ % 2 ? a : b);
    return moves;
  }
  void wakeUp() {
    runSince(kClockArmedAfter + 0.1);
    tapNode("watch");
    runFor(2.1);
  }
  void brushAll() {
    down(at("btn0"));
    rubOverRect(Task::Brush, 1000);
    up(at("rect"));
    runFor(2.1);
  }
  void drinkTea() {
    tapNode("btn1");
    runFor(5.3);
  }
  void combAll() {
    down(at("btn2"));
    rubOverRect(Task::Comb, 1000);
    up(at("rect"));
    runFor(1.8);
  }
  void toThePieces() {
    wakeUp();
    brushAll();
    drinkTea();
    combAll();
    tapNode("btn3");  // perfume
    runFor(4.4);
    tapNode("btn4");  // breakfast
    runFor(2.1);
    tapNode("part2/knife");
    runFor(3.4);
  }
};

TEST_F(LevelOne, ClockAnswersOnlyOnceTheIntroductionHasArmedIt) {
  startLevel();
  runSince(kClockArmedAfter - 0.3);
  tapNode("watch");
  EXPECT_FALSE(named("girl1")->isVisible());
  EXPECT_FALSE(level()->isArmed(Task::Clock));
  runSince(kClockArmedAfter + 0.1);
  EXPECT_TRUE(level()->isArmed(Task::Clock));
  EXPECT_TRUE(named("handP")->isVisible());

  tapNode("watch");
  EXPECT_FALSE(level()->isArmed(Task::Clock));
  EXPECT_TRUE(named("girl1")->isVisible());
  EXPECT_FALSE(named("girlSleeping")->isVisible());
  EXPECT_FALSE(named("handP")->isVisible());
  // The skeleton is tidy by default; this level wakes her up messy.
  EXPECT_TRUE(named(std::string(kHead) + "dirtyTeeth")->isVisible());
  for (int i = 1; i <= 5; ++i)
    EXPECT_TRUE(named(std::string(kHead) + "hairPiece" + std::to_string(i))->isVisible()) << i;
  runFor(1.9);
  EXPECT_FALSE(level()->isArmed(Task::Brush));
  runFor(0.2);
  EXPECT_TRUE(level()->isArmed(Task::Brush));
  EXPECT_NEAR(named("girl1")->getScaleX(), 0.28, 1e-4);
}

// Brushing: moves off "rect" count nothing; lifting the finger keeps the progress; the
// brushing ends on the move that finds the opacity below 21, with a sound every 30 moves.
TEST_F(LevelOne, BrushingKeepsItsProgressAcrossReleases) {
  startLevel();
  wakeUp();
  const int start = opacityOf("rect");
  ASSERT_GT(start, 40);

  down(at("btn0"));
  EXPECT_TRUE(level()->isDragging(Drag::Brush));
  EXPECT_TRUE(named("brushWorking")->isVisible());
  move({300, 60});
  move({320, 60});
  EXPECT_EQ(level()->getRubCounter(), 0);
  EXPECT_EQ(opacityOf("rect"), start);
  rubOverRect(Task::Brush, 10);
  EXPECT_EQ(opacityOf("rect"), start - 10);
  up(at("rect"));
  EXPECT_FALSE(level()->isDragging(Drag::Brush));
  EXPECT_TRUE(level()->isArmed(Task::Brush));
  runFor(0.6);
  EXPECT_FALSE(named("brushWorking")->isVisible());
  EXPECT_TRUE(named("btn0")->isVisible());
  EXPECT_EQ(opacityOf("rect"), start - 10);

  down(at("btn0"));
  int moves = rubOverRect(Task::Brush, 1000);
  EXPECT_EQ(10 + moves, start - 20 + 1);
  EXPECT_EQ(effectsNamed(kBrushSound), (start - 20 + 1) / 30);
  EXPECT_EQ(level()->getRubCounter(), 0);
  EXPECT_FALSE(named(std::string(kHead) + "dirtyTeeth")->isVisible());
  up(at("rect"));
  runFor(2.1);
  EXPECT_TRUE(level()->isArmed(Task::Tea));
  EXPECT_EQ(opacityOf("rect"), 255);
}

// Combing starts from the restored 255; each touching move fades the five hair pieces.
TEST_F(LevelOne, CombingFadesTheMessyHairStepByStep) {
  startLevel();
  wakeUp();
  brushAll();
  drinkTea();
  ASSERT_TRUE(level()->isArmed(Task::Comb));
  const std::string hair = std::string(kHead) + "hairPiece";
  const int hairStart = opacityOf(hair + "3");

  down(at("btn2"));
  rubOverRect(Task::Comb, 25);
  EXPECT_EQ(opacityOf("rect"), 230);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(opacityOf(hair + std::to_string(i)), hairStart - 25) << i;
  int more = rubOverRect(Task::Comb, 1000);
  EXPECT_EQ(25 + more, 251);
  up(at("rect"));
  runFor(1.8);
  EXPECT_TRUE(level()->isArmed(Task::Perfume));
  EXPECT_TRUE(named("btn2")->isVisible());
}

// A piece released away from its place flies back and shakes again, its place hidden; a
// piece dropped on its place arms the next one. The bread waits for the fourth piece.
TEST_F(LevelOne, PiecesReturnUnlessPlacedAndTheBreadWaitsForAllFour) {
  startLevel();
  toThePieces();
  ASSERT_TRUE(level()->isArmed(Task::Piece1));

  engine::Node* piece = named("part2/piece1");
  down(at("part2/piece1"));
  EXPECT_TRUE(named("part2/shadow1")->isVisible());
  move({700, 500});
  up({700, 500});
  EXPECT_FALSE(named("part2/shadow1")->isVisible());
  runFor(0.55);
  EXPECT_NEAR(piece->getPositionX(), 93.31, 0.01);  // back at its start, shaking up and down again
  EXPECT_GE(piece->getPositionY(), 97.56 - 0.01);
  EXPECT_LE(piece->getPositionY(), 97.56 + 10.01);
  EXPECT_GT(piece->getNumberOfRunningActions(), 0u);
  EXPECT_TRUE(level()->isArmed(Task::Piece1));

  tapNode("plate/bread");
  EXPECT_FALSE(level()->isArmed(Task::Card));
  for (int n = 1; n <= 4; ++n) {
    std::string name = "part2/piece" + std::to_string(n);
    ASSERT_TRUE(level()->isArmed(Task(int(Task::Piece1) + n - 1))) << n;
    down(at(name));
    move(at("part2/shadow" + std::to_string(n)));
    EXPECT_FALSE(named(name)->isVisible()) << n;
    up(at("part2/shadow" + std::to_string(n)));
    runFor(1.6);
  }
  EXPECT_FALSE(level()->isArmed(Task::Bread));
  runFor(2.1);
  EXPECT_TRUE(level()->isArmed(Task::Bread));
}

}  // namespace
}  // namespace gametest
