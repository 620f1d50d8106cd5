#pragma once
// A headless world running level 1 over the placeholder assets, with helpers that touch
// named nodes of the level's scene root.
#include <string>

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "game/app/SettingsKeys.h"
#include "game/levels/GamePlaySceneSecond.h"
#include "tests/game/ShellWorld.h"

namespace gametest {

class LevelWorld : public ShellWorld {
 protected:
  using Level = game::GamePlaySceneSecond;
  using Task = Level::Task;
  using Drag = Level::Drag;

  // The exit menu keeps touches off for the level's first 3 s.
  static constexpr double kTouchOnAfter = 3.0;
  // The introduction arms the clock 8 s after the entry transition.
  static constexpr double kClockArmedAfter = 8.0;

  // Runs level 1 as the first scene (it is ready at once).
  Level* startLevel() {
    store().setBoolForKey(game::keys::kSoundState, true);
    store().setBoolForKey(game::keys::kEffectState, true);
    entered_ = now();
    level_ = start<Level>(Level::createScene());
    return level_;
  }
  Level* level() const { return level_; }
  double entered() const { return entered_; }
  void runSince(double seconds) { runTo(entered_ + seconds); }

  // A named node of the scene root ("part2/knife"), and the centre of its box in design points.
  engine::Node* named(const std::string& path) const {
    engine::Node* at = level_->getSceneRoot();
    std::size_t from = 0;
    while (at && from <= path.size()) {
      std::size_t slash = path.find('/', from);
      at = at->getChildByName(
          path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
      if (slash == std::string::npos) break;
      from = slash + 1;
    }
    return at;
  }
  static engine::Vec2 centreOf(engine::Node* node) {
    engine::Rect box = node->getBoundingBox();
    engine::Vec2 local(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    return node->getParent() ? node->getParent()->convertToWorldSpace(local) : local;
  }
  engine::Vec2 at(const std::string& path) const { return centreOf(named(path)); }

  void tapNode(const std::string& path) { tap(at(path)); }
  void down(engine::Vec2 p) { touch(engine::TouchPhase::Began, p); }
  void move(engine::Vec2 p) { touch(engine::TouchPhase::Moved, p); }
  void up(engine::Vec2 p) { touch(engine::TouchPhase::Ended, p); }
  // Down on a tool, then moves alternating between the two points, then up (when asked).
  void rub(engine::Vec2 a, engine::Vec2 b, int moves) {
    for (int i = 0; i < moves; ++i) move(i % 2 ? a : b);
  }

  int effectsNamed(const std::string& file) const {
    return int(traceWith({"\"effect\"", "\"" + file + "\""}).size());
  }

 private:
  Level* level_ = nullptr;
  double entered_ = 0;
};

}  // namespace gametest
