#pragma once
// KeyValueStore kept in memory (tests and the base of the file-backed store). Values keep
// their type; reading a bool as an int gives 0/1 and an int as a bool gives != 0, any other
// type mismatch gives the reader's default. Each write emits a trace "store" event when the
// current context has a trace with listeners.
#include <map>
#include <string>
#include <variant>

#include "engine/services/KeyValueStore.h"

namespace engine {

using StoredValue = std::variant<bool, int, std::string>;

class MemoryKeyValueStore : public KeyValueStore {
 public:
  bool getBoolForKey(const std::string& key, bool defaultValue = false) override;
  int getIntegerForKey(const std::string& key, int defaultValue = 0) override;
  std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") override;
  void setBoolForKey(const std::string& key, bool value) override;
  void setIntegerForKey(const std::string& key, int value) override;
  void setStringForKey(const std::string& key, const std::string& value) override;
  bool hasKey(const std::string& key) override;

  const std::map<std::string, StoredValue>& values() const { return values_; }

 protected:
  // Called after every write, once the new value is in values().
  virtual void changed() {}
  std::map<std::string, StoredValue>& mutableValues() { return values_; }

 private:
  void set(const std::string& key, StoredValue value);
  std::map<std::string, StoredValue> values_;
};

}  // namespace engine
