#pragma once
// An ordered list of engine objects; it retains what it holds. Empty slots (null) are allowed
// so that positions survive a conversion that has nothing for some element.
#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Array : public Ref {
 public:
  static Array* create();                                  // autoreleased
  static Array* createWithCapacity(std::size_t capacity);  // autoreleased
  static Array* createNew(std::size_t capacity = 0);       // one reference owned by the caller

  void addObject(Ref* object);  // retains; null keeps an empty slot
  std::size_t count() const { return items_.size(); }
  std::size_t capacity() const { return items_.capacity(); }
  Ref* getObjectAtIndex(std::size_t index) const;  // asserts index < count()
  void removeAllObjects() { items_.clear(); }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  Array() = default;
  std::vector<RefPtr<Ref>> items_;
};

}  // namespace engine
