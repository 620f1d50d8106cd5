#pragma once
// A level-play world for levels that are one chain of tasks (one armed at a time): checks
// that a step's task is armed when its follow-up says, and drags a tool in a few moves.
#include <string>

#include "tests/game/LevelPlayWorld.h"

namespace gametest {

template <class Level>
class LevelChainWorld : public LevelPlayWorld<Level> {
 protected:
  // The task is armed `seconds` after now (the frame of the touch that finished the
  // previous step), not a tenth of a second earlier, and it is the only one armed.
  void expectArmedAfter(typename Level::Task task, double seconds) {
    const double from = this->now();
    this->runTo(from + seconds - 0.1);
    EXPECT_FALSE(this->level()->isArmed(task)) << "too early at +" << this->now() - from;
    this->runTo(from + seconds + 0.1);
    EXPECT_TRUE(this->level()->isArmed(task)) << "not armed at +" << this->now() - from;
    EXPECT_EQ(this->level()->armedCount(), 1u);
  }
  // Down on the tool, to the target in five moves, up there.
  void dragTo(const std::string& tool, engine::Vec2 target) {
    engine::Vec2 from = this->at(tool);
    this->down(from);
    for (int i = 1; i <= 5; ++i) this->move(from + (target - from) * (float(i) / 5));
    this->up(target);
  }
  void dragTo(const std::string& tool, const std::string& target) { dragTo(tool, this->at(target)); }
  // Moves alternating between b and a, starting with b (a held tool rubbing to and fro).
  void rub(engine::Vec2 a, engine::Vec2 b, int moves) {
    for (int i = 0; i < moves; ++i) this->move(i % 2 ? a : b);
  }
};

}  // namespace gametest
