/*
 * Forwards start, stop and progress to an inner action, bending the progress with ease() on the
 * way. The inner action is driven through update() alone, so its timing comes from the wrapper.
 */
#include "engine/actions/Ease.h"

#include <cassert>

namespace engine {

ActionEase::ActionEase(Action* inner) : Action(inner ? inner->getDuration() : 0), inner_(inner) {
  assert(inner && "an ease needs an action");
}

void ActionEase::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::stop() {
  if (target_) inner_->stop();
  Action::stop();
}

void ActionEase::update(float t) {
  if (target_) inner_->update(ease(t));
}

namespace {
// The constructor of EaseRateAction is protected; this subclass opens it so that clone() can copy
// any Kind. The copy is therefore not an EaseIn, EaseOut or EaseInOut to a dynamic_cast.
class EaseRateCopy : public EaseRateAction {
 public:
  EaseRateCopy(Action* a, Kind kind, float rate) : EaseRateAction(a, kind, rate) {}
};
}  // namespace

Action* EaseRateAction::clone() const {
  return autoreleased(new EaseRateCopy(inner_->clone(), kind_, rate_));
}

float EaseRateAction::ease(float t) const {
  switch (kind_) {
    case Kind::In:
      return ease::powerIn(t, rate_);
    case Kind::Out:
      return ease::powerOut(t, rate_);
    case Kind::InOut:
      return ease::powerInOut(t, rate_);
  }
  return t;
}

}  // namespace engine
