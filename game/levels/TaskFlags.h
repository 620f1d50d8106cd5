#pragma once
// One flag per task (or per draggable tool) of a level, addressed by the level's own
// enum. All flags start cleared.
#include <bitset>
#include <cassert>
#include <cstddef>

namespace game {

template <class Id, std::size_t Count>
class TaskFlags {
 public:
  void set(Id id) { bits_.set(index(id)); }
  void clear(Id id) { bits_.reset(index(id)); }
  bool isSet(Id id) const { return bits_.test(index(id)); }
  bool none() const { return bits_.none(); }
  std::size_t count() const { return bits_.count(); }
  void clearAll() { bits_.reset(); }

 private:
  static std::size_t index(Id id) {
    auto i = static_cast<std::size_t>(id);
    assert(i < Count && "task id out of range");
    return i;
  }
  std::bitset<Count> bits_;
};

}  // namespace game
