/*
 * Wraps an action so that its progress follows a curve while its duration stays the same.
 * ActionEase does the forwarding and leaves the curve to a virtual function; one subclass binds it
 * to a function at compile time, the other to a power curve whose exponent is given at run time.
 * The wrapper shares ownership of the inner action through a RefPtr.
 */
#pragma once
// Eases: run the inner action with its progress reshaped by a curve (see EaseCurves.h).
#include "engine/actions/Action.h"
#include "engine/actions/EaseCurves.h"
#include "engine/core/Ref.h"

namespace engine {

// The inner action is started, updated and stopped by the wrapper, so it should not be run
// separately at the same time: it has one target and one start state.
class ActionEase : public Action {
 public:
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Action* getInnerAction() const { return inner_.get(); }

 protected:
  explicit ActionEase(Action* inner);
  // Maps linear progress to what the inner action receives. The result may leave 0..1 on the way:
  // backOut reaches about 1.1, which carries a move past its end point before it settles.
  virtual float ease(float t) const = 0;
  RefPtr<Action> inner_;
};

// An ease by a fixed curve; the named eases below are instances of it.
template <float (*Curve)(float)>
class EaseCurveAction : public ActionEase {
 public:
  static EaseCurveAction* create(Action* action) { return autoreleased(new EaseCurveAction(action)); }
  // The inner action is cloned too, so the copy and the original can run on different nodes.
  Action* clone() const override { return create(inner_->clone()); }

 protected:
  float ease(float t) const override { return Curve(t); }

 private:
  explicit EaseCurveAction(Action* a) : ActionEase(a) {}
};

using EaseBounceIn = EaseCurveAction<ease::bounceIn>;
using EaseBounceOut = EaseCurveAction<ease::bounceOut>;
using EaseBounceInOut = EaseCurveAction<ease::bounceInOut>;
using EaseCubicActionIn = EaseCurveAction<ease::cubicIn>;
using EaseCubicActionOut = EaseCurveAction<ease::cubicOut>;
using EaseCubicActionInOut = EaseCurveAction<ease::cubicInOut>;
using EaseExponentialIn = EaseCurveAction<ease::exponentialIn>;
using EaseExponentialOut = EaseCurveAction<ease::exponentialOut>;
using EaseExponentialInOut = EaseCurveAction<ease::exponentialInOut>;
using EaseSineIn = EaseCurveAction<ease::sineIn>;
using EaseSineOut = EaseCurveAction<ease::sineOut>;
using EaseSineInOut = EaseCurveAction<ease::sineInOut>;
using EaseBackOut = EaseCurveAction<ease::backOut>;

// Power eases with a rate: EaseIn t^rate, EaseOut 1-(1-t)^rate, EaseInOut both halves.
class EaseRateAction : public ActionEase {
 public:
  enum class Kind { In, Out, InOut };
  Action* clone() const override;

 protected:
  EaseRateAction(Action* a, Kind kind, float rate) : ActionEase(a), kind_(kind), rate_(rate) {}
  float ease(float t) const override;

 private:
  Kind kind_;
  // The exponent. 1 leaves progress linear for each Kind; with 2, t = 0.5 gives 0.25 for In and
  // 0.75 for Out.
  float rate_;
};

class EaseIn : public EaseRateAction {
 public:
  static EaseIn* create(Action* action, float rate) { return autoreleased(new EaseIn(action, rate)); }

 private:
  EaseIn(Action* a, float rate) : EaseRateAction(a, Kind::In, rate) {}
};

class EaseOut : public EaseRateAction {
 public:
  static EaseOut* create(Action* action, float rate) { return autoreleased(new EaseOut(action, rate)); }

 private:
  EaseOut(Action* a, float rate) : EaseRateAction(a, Kind::Out, rate) {}
};

class EaseInOut : public EaseRateAction {
 public:
  static EaseInOut* create(Action* action, float rate) { return autoreleased(new EaseInOut(action, rate)); }

 private:
  EaseInOut(Action* a, float rate) : EaseRateAction(a, Kind::InOut, rate) {}
};

}  // namespace engine
