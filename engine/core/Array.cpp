/*
 * Builds reference-counted lists and gives access to their slots; the autoreleased factories go
 * through createNew and then hand its one reference to the current pool.
 */
#include "engine/core/Array.h"

namespace engine {

Array* Array::create() { return createWithCapacity(0); }

Array* Array::createWithCapacity(std::size_t capacity) {
  Array* a = createNew(capacity);
  a->autorelease();
  return a;
}

Array* Array::createNew(std::size_t capacity) {
  Array* a = new Array();
  // Only reserves room: count() is still 0 afterwards.
  a->items_.reserve(capacity);
  return a;
}

void Array::addObject(Ref* object) { items_.emplace_back(object); }

Ref* Array::getObjectAtIndex(std::size_t index) const {
  assert(index < items_.size() && "Array index out of range");
  return items_[index].get();
}

}  // namespace engine
