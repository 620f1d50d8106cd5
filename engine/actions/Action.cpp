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
  if (duration_ <= 0 || elapsed_ >= duration_ - kTimeEpsilon)
    update(1);
  else
    update(std::clamp(elapsed_ / duration_, 0.0f, 1.0f));
}

bool Action::isDone() const { return elapsed_ >= duration_ - kTimeEpsilon; }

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
