#pragma once
// A level's chain of tasks: one flag per task and, in the level's fixed order, each task's
// hit test and what its touch does. A touch down tests only the armed tasks, each against
// the same point; a flag set by an earlier task in the same touch is seen by later ones.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "game/levels/TaskFlags.h"

namespace game {

template <class Id, std::size_t Count>
class TaskTable {
 public:
  using HitTest = std::function<bool(engine::Vec2)>;
  using OnTouch = std::function<void(engine::Vec2)>;

  void add(Id id, HitTest hit, OnTouch onTouch) {
    tasks_.push_back({id, std::move(hit), std::move(onTouch)});
  }

  void touch(engine::Vec2 point) {
    for (const Task& task : tasks_)
      if (flags_.isSet(task.id) && task.hit(point)) task.onTouch(point);
  }

  void arm(Id id) { flags_.set(id); }
  void clear(Id id) { flags_.clear(id); }
  bool isArmed(Id id) const { return flags_.isSet(id); }
  std::size_t armedCount() const { return flags_.count(); }

 private:
  struct Task {
    Id id;
    HitTest hit;
    OnTouch onTouch;
  };
  TaskFlags<Id, Count> flags_;
  std::vector<Task> tasks_;
};

}  // namespace game
