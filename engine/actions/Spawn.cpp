/*
 * Drives several child actions from one shared clock. Start and stop are passed on to the
 * children, and update converts the common progress to seconds and then to each child's own
 * progress.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

#include "engine/actions/ActionList.h"

namespace engine {
namespace {
float longest(const std::vector<RefPtr<Action>>& actions) {
  float d = 0;
  for (const RefPtr<Action>& a : actions) d = std::max(d, a->getDuration());
  return d;
}
}  // namespace

Spawn* Spawn::create(const std::vector<Action*>& actions) {
  return autoreleased(new Spawn(collectActions(actions)));
}

Spawn::Spawn(std::vector<RefPtr<Action>> actions) : Action(longest(actions)), actions_(std::move(actions)) {}

Action* Spawn::clone() const { return create(cloneActions(actions_)); }

void Spawn::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  for (const RefPtr<Action>& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
  if (target_)
    for (const RefPtr<Action>& a : actions_) a->stop();
  Action::stop();
}

void Spawn::update(float t) {
  const float time = t * getDuration();
  for (const RefPtr<Action>& a : actions_) {
    if (!target_) return;
    const float d = a->getDuration();
    // With children of 1 s and 2 s, t = 0.75 is time 1.5: the first gets 1, the second 0.75. A
    // finished or instant child gets 1 again on later updates.
    a->update(d > 0 && t < 1 ? std::min(1.0f, time / d) : 1.0f);
  }
}

}  // namespace engine
