#pragma once
// Persistent key-value store (bool, int, string). A missing key gives the reader's default.
#include <string>

namespace engine {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  virtual bool getBoolForKey(const std::string& key, bool defaultValue = false) = 0;
  virtual int getIntegerForKey(const std::string& key, int defaultValue = 0) = 0;
  virtual std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") = 0;
  virtual void setBoolForKey(const std::string& key, bool value) = 0;
  virtual void setIntegerForKey(const std::string& key, int value) = 0;
  virtual void setStringForKey(const std::string& key, const std::string& value) = 0;
  virtual bool hasKey(const std::string& key) = 0;
};

}  // namespace engine
