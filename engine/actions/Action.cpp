/*
 * Keeps an action's elapsed time and turns it into progress for update(); an instant action runs
 * its effect once per start.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
  target_ = target;
  originalTarget_ = target;
  elapsed_ = 0;
}

void Action::stop() { target_ = nullptr; }

void Action::step(float dt) {
  elapsed_ += dt;
  // Gives exactly 1 at the end and avoids dividing by a zero duration.
  if (isDone())
    update(1);
  else
    update(float(std::clamp(elapsed_ / double(duration_), 0.0, 1.0)));
}

bool Action::isDone() const { return duration_ <= 0 || elapsed_ >= double(duration_) - kTimeEpsilon; }

void ActionInstant::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  fired_ = false;
}

void ActionInstant::update(float) {
  if (fired_) return;
  fired_ = true;
  execute();
}

}  // namespace engine
