/*
 * One-shot actions: execute() makes a single change to the target node or calls a function, and
 * clone() builds an equal action from the stored arguments.
 */
#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
  return autoreleased(new CallFunc(std::move(function)));
}
// Copies the function object, so anything captured by pointer or reference is shared with the
// clone.
Action* CallFunc::clone() const { return create(function_); }
void CallFunc::execute() {
  // An empty function is skipped, because calling an empty std::function throws.
  if (function_) function_();
}

Place* Place::create(Vec2 position) { return autoreleased(new Place(position)); }
Action* Place::clone() const { return create(position_); }
void Place::execute() {
  if (target_) target_->setPosition(position_);
}

Show* Show::create() { return autoreleased(new Show()); }
Action* Show::clone() const { return create(); }
void Show::execute() {
  if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }
Action* Hide::clone() const { return create(); }
void Hide::execute() {
  if (target_) target_->setVisible(false);
}

RemoveSelf* RemoveSelf::create() { return autoreleased(new RemoveSelf()); }
Action* RemoveSelf::clone() const { return create(); }
void RemoveSelf::execute() {
  if (target_) target_->removeFromParentAndCleanup(true);
}

}  // namespace engine
