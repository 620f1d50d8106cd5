#pragma once
// Actions that change one property of a node over a duration (seconds).
// The *To forms read the node's state when they start; the *By forms add a delta and
// stack with other changes made to the node meanwhile.
#include "engine/actions/Action.h"
#include "engine/core/Math.h"

namespace engine {

class MoveTo : public Action {
 public:
  static MoveTo* create(float duration, Vec2 position);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;

 protected:
  MoveTo(float d, Vec2 p) : Action(d), end_(p) {}
  Vec2 end_, start_;
};

class MoveBy : public Action {
 public:
  static MoveBy* create(float duration, Vec2 delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;

 private:
  MoveBy(float d, Vec2 delta) : Action(d), delta_(delta) {}
  Vec2 delta_, start_, previous_;
};

class ScaleTo : public Action {
 public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;

 private:
  ScaleTo(float d, float sx, float sy) : Action(d), endX_(sx), endY_(sy) {}
  float endX_, endY_, startX_ = 1, startY_ = 1;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public Action {
 public:
  static ScaleBy* create(float duration, float factor);
  static ScaleBy* create(float duration, float factorX, float factorY);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;

 private:
  ScaleBy(float d, float fx, float fy) : Action(d), fx_(fx), fy_(fy) {}
  float fx_, fy_, startX_ = 1, startY_ = 1;
};

// Turns the short way round to an absolute angle (degrees, clockwise).
class RotateTo : public Action {
 public:
  static RotateTo* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;

 private:
  RotateTo(float d, float deg) : Action(d), end_(deg) {}
  float end_, start_ = 0, delta_ = 0;
};

class RotateBy : public Action {
 public:
  static RotateBy* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;

 private:
  RotateBy(float d, float deg) : Action(d), delta_(deg) {}
  float delta_, start_ = 0;
};

class FadeTo : public Action {
 public:
  static FadeTo* create(float duration, std::uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;

 protected:
  FadeTo(float d, std::uint8_t o) : Action(d), end_(o) {}
  std::uint8_t end_, start_ = 255;
};

class FadeIn : public FadeTo {  // to opacity 255
 public:
  static FadeIn* create(float duration);
  Action* clone() const override;

 private:
  explicit FadeIn(float d) : FadeTo(d, 255) {}
};

class FadeOut : public FadeTo {  // to opacity 0
 public:
  static FadeOut* create(float duration);
  Action* clone() const override;

 private:
  explicit FadeOut(float d) : FadeTo(d, 0) {}
};

class TintTo : public Action {
 public:
  static TintTo* create(float duration, Color3B color);
  static TintTo* create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Action* clone() const override;

 private:
  TintTo(float d, Color3B c) : Action(d), end_(c) {}
  Color3B end_, start_;
};

// Does nothing for its duration: the wait of a sequence. DelayTime(0) ends at its first step.
class DelayTime : public Action {
 public:
  static DelayTime* create(float duration);
  void update(float) override {}
  Action* clone() const override;

 private:
  explicit DelayTime(float d) : Action(d) {}
};

}  // namespace engine
