#pragma once
// Base of every action: something that changes a node over a duration.
//
// Time model: the action manager calls step(dt) once a frame on a top-level action;
// step accumulates the elapsed time and calls update(t) with t = elapsed / duration in
// 0..1. Composite actions (Sequence, Spawn, Repeat, eases) drive their children through
// update(t) only. Time past the end is kept (getOverflow) so repeats do not drift.
#include "engine/core/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
 public:
  static constexpr int kInvalidTag = -1;
  // Tolerance for "the duration has passed": sums of 1/30 s in float land a hair short.
  static constexpr float kTimeEpsilon = 1e-5f;

  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  Node* getTarget() const { return target_; }  // null before start and after stop
  Node* getOriginalTarget() const { return originalTarget_; }
  float getDuration() const { return duration_; }
  float getElapsed() const { return float(elapsed_); }
  float getOverflow() const { return float(elapsed_ - double(duration_)); }  // time past the end

  // Starts (or restarts) on the node: resets the elapsed time and reads the node's state.
  virtual void startWithTarget(Node* target);
  // Ends the action; the node is no longer touched.
  virtual void stop();
  // Advances by one frame's time. Top-level use (the action manager, RepeatForever).
  virtual void step(float dt);
  // Applies the state at progress t (0 = start, 1 = end).
  virtual void update(float t) = 0;
  virtual bool isDone() const;
  // A fresh copy that has not started (autoreleased).
  virtual Action* clone() const = 0;

 protected:
  explicit Action(float duration = 0) : duration_(duration) {}
  void setDuration(float d) { duration_ = d; }

  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;

 private:
  int tag_ = kInvalidTag;
  float duration_ = 0;
  double elapsed_ = 0;  // a double, so long waits do not gather rounding
};

// An action that completes at once: runs its effect once per start, at the first update.
class ActionInstant : public Action {
 public:
  void startWithTarget(Node* target) override;
  void update(float t) override;
  bool isDone() const override { return fired_; }

 protected:
  ActionInstant() : Action(0) {}
  virtual void execute() = 0;

 private:
  bool fired_ = false;
};

// Helper for the static factories: hands a new action to the autorelease pool.
template <class T>
T* autoreleased(T* action) {
  action->autorelease();
  return action;
}

}  // namespace engine
