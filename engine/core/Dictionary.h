#pragma once
// Engine objects under string keys, kept in key order; it retains what it holds.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Dictionary : public Ref {
 public:
  static Dictionary* create();     // autoreleased
  static Dictionary* createNew();  // one reference owned by the caller

  void setObject(Ref* object, const std::string& key);  // retains; replaces; null removes the key
  Ref* objectForKey(const std::string& key) const;      // null when absent
  // The text of a String stored under key; "" when absent or not a String.
  std::string stringForKey(const std::string& key) const;
  void removeObjectForKey(const std::string& key) { items_.erase(key); }
  std::size_t count() const { return items_.size(); }
  std::vector<std::string> allKeys() const;

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  Dictionary() = default;
  std::map<std::string, RefPtr<Ref>> items_;
};

}  // namespace engine
