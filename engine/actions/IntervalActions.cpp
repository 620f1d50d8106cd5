/*
 * Drives one node property from a start value to an end value as progress goes from 0 to 1. Each
 * action that changes a property saves the node's current value in startWithTarget(), and update()
 * computes the new value from that and the progress, so start must come before update. Clones
 * carry only the duration and the goal, and read their own start value when they are run.
 */
#include "engine/actions/IntervalActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {
namespace {
float lerp(float a, float b, float t) { return a + (b - a) * t; }
std::uint8_t lerpByte(std::uint8_t a, std::uint8_t b, float t) {
  // Rounds to the nearest step instead of truncating: halfway from 0 to 255 is 127.5, which gives
  // 128.
  return std::uint8_t(std::lround(lerp(float(a), float(b), t)));
}
}  // namespace

MoveTo* MoveTo::create(float duration, Vec2 position) { return autoreleased(new MoveTo(duration, position)); }
Action* MoveTo::clone() const { return create(getDuration(), end_); }
void MoveTo::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  start_ = target->getPosition();
}
void MoveTo::update(float t) {
  // Writes an absolute position on each update, so a move made by something else meanwhile is
  // overwritten, unlike in MoveBy.
  if (target_) target_->setPosition(Vec2(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t)));
}

MoveBy* MoveBy::create(float duration, Vec2 delta) { return autoreleased(new MoveBy(duration, delta)); }
Action* MoveBy::clone() const { return create(getDuration(), delta_); }
void MoveBy::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  // previous_ must match the node's position at start, or the first update would take the
  // difference for a foreign move.
  start_ = previous_ = target->getPosition();
}
void MoveBy::update(float t) {
  if (!target_) return;
  // Stack with moves made by others since the last update.
  Vec2 current = target_->getPosition();
  // Shifts the origin by what others moved the node. From 100 with a delta of 50, t = 0.5 puts it
  // at 125; if it is then pushed to 135, the origin becomes 110 and t = 0.6 gives 140.
  start_ += current - previous_;
  Vec2 p = start_ + delta_ * t;
  target_->setPosition(p);
  previous_ = p;
}

ScaleTo* ScaleTo::create(float duration, float scale) {
  return autoreleased(new ScaleTo(duration, scale, scale));
}
ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
  return autoreleased(new ScaleTo(duration, sx, sy));
}
Action* ScaleTo::clone() const { return create(getDuration(), endX_, endY_); }
void ScaleTo::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  // The axes are read and interpolated separately, so a node with unequal scales reaches both
  // goals at the same moment.
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
  if (target_) target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float duration, float f) { return autoreleased(new ScaleBy(duration, f, f)); }
ScaleBy* ScaleBy::create(float duration, float fx, float fy) {
  return autoreleased(new ScaleBy(duration, fx, fy));
}
Action* ScaleBy::clone() const { return create(getDuration(), fx_, fy_); }
void ScaleBy::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}
void ScaleBy::update(float t) {
  // The end is the start scale times the factor: from 2 with a factor of 1.5 the scale goes to 3.
  // A factor of 1 keeps that axis at its start scale.
  if (target_) target_->setScale(lerp(startX_, startX_ * fx_, t), lerp(startY_, startY_ * fy_, t));
}

RotateTo* RotateTo::create(float duration, float degrees) {
  return autoreleased(new RotateTo(duration, degrees));
}
Action* RotateTo::clone() const { return create(getDuration(), end_); }
void RotateTo::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  // Picks the shorter direction. From 350 to 10 the raw difference is -340, which becomes +20, so
  // the node ends at 370, the same angle as 10. A difference of exactly 180 or -180 keeps its
  // sign.
  start_ = std::fmod(target->getRotation(), 360.0f);
  delta_ = std::fmod(end_ - start_, 360.0f);
  if (delta_ > 180) delta_ -= 360;
  if (delta_ < -180) delta_ += 360;
}
void RotateTo::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
  return autoreleased(new RotateBy(duration, degrees));
}
Action* RotateBy::clone() const { return create(getDuration(), delta_); }
void RotateBy::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  // The angle is not reduced to one turn here, so a delta of 720 makes two full turns.
  start_ = target->getRotation();
}
void RotateBy::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
  return autoreleased(new FadeTo(duration, opacity));
}
Action* FadeTo::clone() const { return create(getDuration(), end_); }
void FadeTo::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  // The fade begins at the opacity the node has now. This holds for FadeIn as well: a node already
  // at 255 shows no change.
  start_ = target->getOpacity();
}
void FadeTo::update(float t) {
  if (target_) target_->setOpacity(lerpByte(start_, end_, t));
}

FadeIn* FadeIn::create(float duration) { return autoreleased(new FadeIn(duration)); }
// Overridden so that the copy is a FadeIn again and not a plain FadeTo.
Action* FadeIn::clone() const { return create(getDuration()); }
FadeOut* FadeOut::create(float duration) { return autoreleased(new FadeOut(duration)); }
Action* FadeOut::clone() const { return create(getDuration()); }

TintTo* TintTo::create(float duration, Color3B color) { return autoreleased(new TintTo(duration, color)); }
TintTo* TintTo::create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return create(duration, Color3B{r, g, b});
}
Action* TintTo::clone() const { return create(getDuration(), end_); }
void TintTo::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  start_ = target->getColor();
}
void TintTo::update(float t) {
  if (target_)
    target_->setColor(
        Color3B{lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t), lerpByte(start_.b, end_.b, t)});
}

DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(duration)); }
Action* DelayTime::clone() const { return create(getDuration()); }

}  // namespace engine
