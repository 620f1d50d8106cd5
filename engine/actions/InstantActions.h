#pragma once
// Actions that take no time: they run once when their sequence reaches them.
#include <functional>

#include "engine/actions/Action.h"
#include "engine/core/Math.h"

namespace engine {

// Calls a function. The function must not outlive what it captures: run it on the node
// whose lifetime bounds the capture (the scene layer for a closure over the scene).
class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(std::function<void()> function);
  Action* clone() const override;

 protected:
  void execute() override;

 private:
  explicit CallFunc(std::function<void()> f) : function_(std::move(f)) {}
  std::function<void()> function_;
};

class Place : public ActionInstant {  // sets the position
 public:
  static Place* create(Vec2 position);
  Action* clone() const override;

 protected:
  void execute() override;

 private:
  explicit Place(Vec2 p) : position_(p) {}
  Vec2 position_;
};

class Show : public ActionInstant {
 public:
  static Show* create();
  Action* clone() const override;

 protected:
  void execute() override;
};

class Hide : public ActionInstant {
 public:
  static Hide* create();
  Action* clone() const override;

 protected:
  void execute() override;
};

// Removes the node from its parent (with cleanup).
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create();
  Action* clone() const override;

 protected:
  void execute() override;
};

}  // namespace engine
