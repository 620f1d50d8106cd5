/*
 * Collects waits and callbacks, then turns them into a single engine sequence on the target node.
 */
#include "game/levels/StepSequence.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"

namespace game {

StepSequence& StepSequence::then(float wait, std::function<void()> step) {
  steps_.push_back({wait, std::move(step)});
  return *this;
}

StepSequence& StepSequence::wait(float seconds) { return then(seconds, nullptr); }

engine::Action* StepSequence::run() {
  // Taking the target out makes a second call, such as the destructor's after an explicit run,
  // return null without starting anything.
  engine::Node* target = std::exchange(target_, nullptr);
  if (!target || steps_.empty()) return nullptr;
  std::vector<engine::Action*> actions;
  for (Step& s : steps_) {
    actions.push_back(engine::DelayTime::create(s.wait));
    // A pure wait has an empty callback and adds just its delay. Steps of 1 s and 0.5 s therefore
    // fire 1 s and 1.5 s after the start.
    if (s.call) actions.push_back(engine::CallFunc::create(std::move(s.call)));
  }
  steps_.clear();
  return target->runAction(engine::Sequence::create(actions));
}

}  // namespace game
