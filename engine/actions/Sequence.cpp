/*
 * Plays child actions in turn from a single progress value. The constructor turns the children's
 * durations into running end times; update looks up the child whose span holds the present time,
 * finishes or rewinds those between it and the previous one, then hands it its own progress.
 * current_ carries the position from one update to the next, so startWithTarget has to reset it
 * before the first update.
 */
#include "engine/actions/Sequence.h"

#include <algorithm>

#include "engine/actions/ActionList.h"

namespace engine {
namespace {
float total(const std::vector<RefPtr<Action>>& actions) {
  float sum = 0;
  for (const RefPtr<Action>& a : actions) sum += a->getDuration();
  return sum;
}
}  // namespace

Sequence* Sequence::create(const std::vector<Action*>& actions) {
  return autoreleased(new Sequence(collectActions(actions)));
}

Sequence::Sequence(std::vector<RefPtr<Action>> actions)
    : Action(total(actions)), actions_(std::move(actions)) {
  float end = 0;
  for (const RefPtr<Action>& a : actions_) {
    end += a->getDuration();
    ends_.push_back(end);
  }
}

Action* Sequence::clone() const { return create(cloneActions(actions_)); }

void Sequence::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  current_ = -1;
}

void Sequence::stop() {
  if (target_ && current_ >= 0) actions_[current_]->stop();
  current_ = -1;
  Action::stop();
}

void Sequence::update(float t) {
  const int n = int(actions_.size());
  if (n == 0 || !target_) return;
  const float time = t * getDuration();
  int k = n - 1;
  if (t < 1) {
    for (int i = 0; i < n; ++i) {
      if (time < ends_[i] - kTimeEpsilon) {
        k = i;
        break;
      }
    }
  }
  if (k > current_) {
    // Forward: finish the running action and every one passed over (instant ones run here).
    if (current_ >= 0) {
      actions_[current_]->update(1);
      // The child's update may have led to stop(), which sets current_ to -1; going on would index
      // actions_ with that.
      if (!target_) return;
      actions_[current_]->stop();
    }
    for (int j = current_ + 1; j < k; ++j) {
      actions_[j]->startWithTarget(target_);
      actions_[j]->update(1);
      if (!target_) return;
      actions_[j]->stop();
    }
    actions_[k]->startWithTarget(target_);
    current_ = k;
  } else if (k < current_) {
    // Backward (an ease that swings back): rewind the actions passed over to their start.
    actions_[current_]->update(0);
    actions_[current_]->stop();
    for (int j = current_ - 1; j > k; --j) {
      if (actions_[j]->getDuration() <= 0) continue;
      actions_[j]->startWithTarget(target_);
      actions_[j]->update(0);
      actions_[j]->stop();
    }
    actions_[k]->startWithTarget(target_);
    current_ = k;
  }
  const float d = actions_[k]->getDuration();
  const float start = k > 0 ? ends_[k - 1] : 0;
  // Durations 1, 0 and 2 give ends 1, 1 and 3: t = 0.5 is time 1.5, so child 2 gets progress 0.25,
  // and child 1 has already run as one passed over.
  actions_[k]->update(d > 0 ? std::clamp((time - start) / d, 0.0f, 1.0f) : 1.0f);
}

}  // namespace engine
