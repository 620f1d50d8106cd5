/*
 * Runs an inner action again and again by stopping and restarting it at each cycle's end. Repeat
 * has a fixed length and derives the cycle from its own progress; RepeatForever has no length and
 * steps the inner action with real time. Both check the target after running the inner action,
 * since that may have stopped them.
 */
#include "engine/actions/Repeat.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

Repeat* Repeat::create(Action* action, unsigned times) { return autoreleased(new Repeat(action, times)); }

// inner must not be null, as its duration is read before the body runs. 3 times 2 s makes 6 s.
Repeat::Repeat(Action* inner, unsigned times)
    : Action(inner->getDuration() * float(times)), inner_(inner), times_(times) {
  assert(!dynamic_cast<RepeatForever*>(inner) && "Repeat of a RepeatForever never ends");
}

Action* Repeat::clone() const { return create(inner_->clone(), times_); }

void Repeat::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  completed_ = 0;
  if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
  // After the last cycle update() has already stopped the inner action, so it is not stopped
  // twice.
  if (target_ && completed_ < times_) inner_->stop();
  Action::stop();
}

void Repeat::update(float t) {
  if (!target_ || times_ == 0) return;
  const float cycles = t * float(times_);
  unsigned whole = times_;
  // With 3 cycles, t = 0.5 gives cycles = 1.5: one cycle is completed and the next gets 0.5. At t
  // = 1, or with a zero-length inner action, every remaining cycle is completed.
  if (t < 1 && inner_->getDuration() > 0) whole = std::min(times_, unsigned(std::floor(cycles)));
  while (completed_ < whole) {
    // Each cycle gets its final state even when a long frame skips over its end.
    inner_->update(1);
    if (!target_) return;
    inner_->stop();
    ++completed_;
    if (completed_ < times_) inner_->startWithTarget(target_);
  }
  if (completed_ < times_) inner_->update(std::clamp(cycles - float(completed_), 0.0f, 1.0f));
}

RepeatForever* RepeatForever::create(Action* action) { return autoreleased(new RepeatForever(action)); }

RepeatForever::RepeatForever(Action* inner) : Action(0), inner_(inner) {
  assert(inner && "RepeatForever of a null action");
}

Action* RepeatForever::clone() const { return create(inner_->clone()); }

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  if (target_) inner_->stop();
  Action::stop();
}

void RepeatForever::step(float dt) {
  if (!target_) return;
  inner_->step(dt);
  while (target_ && inner_->isDone()) {
    // Read before the restart, which begins a new cycle; the leftover is then fed to that cycle.
    const float over = inner_->getOverflow();
    inner_->stop();
    inner_->startWithTarget(target_);
    if (inner_->getDuration() <= 0) break;  // zero-length cycles: one a frame
    inner_->step(over);
  }
}

}  // namespace engine
