/*
 * Moves the percentage of a ProgressTimer in a straight line, either from its value at start or
 * from a given one. On any other node the updates change nothing.
 */
#include "engine/actions/ProgressTo.h"

#include "engine/scene/ProgressTimer.h"

namespace engine {

ProgressTo* ProgressTo::create(float duration, float percent) {
  return autoreleased(new ProgressTo(duration, percent));
}
Action* ProgressTo::clone() const { return create(getDuration(), end_); }

void ProgressTo::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  auto* timer = dynamic_cast<ProgressTimer*>(target);
  start_ = timer ? timer->getPercentage() : 0;
}

void ProgressTo::update(float t) {
  // From 20 to 80, t = 0.5 sets 50.
  if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) timer->setPercentage(start_ + (end_ - start_) * t);
}

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
  return autoreleased(new ProgressFromTo(duration, from, to));
}
Action* ProgressFromTo::clone() const { return create(getDuration(), from_, to_); }

// Needs nothing from the node at start: the first update replaces whatever percentage the timer
// had with one computed from from_.
void ProgressFromTo::update(float t) {
  if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) timer->setPercentage(from_ + (to_ - from_) * t);
}

}  // namespace engine
