#pragma once
// Repetition: a fixed number of times, or forever. Each cycle restarts the inner action
// and carries the time the previous cycle left over, so cycles do not drift.
#include "engine/actions/Action.h"
#include "engine/core/Ref.h"

namespace engine {

class Repeat : public Action {
 public:
  static Repeat* create(Action* action, unsigned times);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Action* clone() const override;

 private:
  Repeat(Action* inner, unsigned times);
  RefPtr<Action> inner_;
  unsigned times_;
  unsigned completed_ = 0;
};

// Never done: stopped only by stopAction / stopAllActions or the node's end.
// An inner action of zero duration runs once a frame.
class RepeatForever : public Action {
 public:
  static RepeatForever* create(Action* action);
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  void update(float) override {}
  bool isDone() const override { return false; }
  Action* clone() const override;
  Action* getInnerAction() const { return inner_.get(); }

 private:
  explicit RepeatForever(Action* inner);
  RefPtr<Action> inner_;
};

}  // namespace engine
