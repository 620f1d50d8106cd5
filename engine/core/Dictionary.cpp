/*
 * Stores and looks up engine objects by string key, with RefPtr entries holding a reference to
 * each value until it is replaced or removed.
 */
#include "engine/core/Dictionary.h"

#include "engine/core/String.h"

namespace engine {

Dictionary* Dictionary::create() {
  Dictionary* d = createNew();
  d->autorelease();
  return d;
}

Dictionary* Dictionary::createNew() { return new Dictionary(); }

void Dictionary::setObject(Ref* object, const std::string& key) {
  if (!object) {
    items_.erase(key);
    return;
  }
  items_[key] = RefPtr<Ref>(object);
}

Ref* Dictionary::objectForKey(const std::string& key) const {
  auto it = items_.find(key);
  return it == items_.end() ? nullptr : it->second.get();
}

std::string Dictionary::stringForKey(const std::string& key) const {
  // dynamic_cast turns a null pointer into null, so an absent key and a value of another type take
  // the same path.
  auto* s = dynamic_cast<String*>(objectForKey(key));
  return s ? s->getString() : std::string();
}

std::vector<std::string> Dictionary::allKeys() const {
  std::vector<std::string> keys;
  keys.reserve(items_.size());
  for (const auto& [key, value] : items_) keys.push_back(key);
  return keys;
}

}  // namespace engine
