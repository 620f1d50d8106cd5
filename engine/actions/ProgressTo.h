#pragma once
// Fills a ProgressTimer from its current percentage to a target (0..100).
#include "engine/actions/Action.h"

namespace engine {

class ProgressTo : public Action {
 public:
  static ProgressTo* create(float duration, float percent);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;

 private:
  ProgressTo(float d, float p) : Action(d), end_(p) {}
  float end_, start_ = 0;
};

// Fills from one percentage to another.
class ProgressFromTo : public Action {
 public:
  static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
  void update(float t) override;
  Action* clone() const override;

 private:
  ProgressFromTo(float d, float from, float to) : Action(d), from_(from), to_(to) {}
  float from_, to_;
};

}  // namespace engine
