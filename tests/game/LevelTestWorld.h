#pragma once
// A headless world running level 1 over the placeholder assets, with helpers that touch
// named nodes of the level's scene root.
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "game/levels/GamePlaySceneSecond.h"
#include "tests/game/LevelPlayWorld.h"

namespace gametest {

class LevelWorld : public LevelPlayWorld<game::GamePlaySceneSecond> {
 protected:
  using Level = game::GamePlaySceneSecond;
  using Task = Level::Task;
  using Drag = Level::Drag;

  // The introduction arms the clock 8 s after the entry transition.
  static constexpr double kClockArmedAfter = 8.0;
};

}  // namespace gametest
