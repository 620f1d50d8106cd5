#pragma once
// The settings store persisted as one JSON object in the writable directory. Every write
// rewrites the file crash-safely (temporary file in the same directory, flushed and synced,
// then renamed over), so a crash at any moment leaves either the old or the new file.
// A corrupt or unreadable file is logged, set aside as <name>.corrupt, and the store
// starts empty.
#include <string>

#include "engine/services/MemoryKeyValueStore.h"

namespace engine {

class FileKeyValueStore : public MemoryKeyValueStore {
 public:
  // writableDir must exist (FileUtils creates it); fileName is a bare name inside it.
  explicit FileKeyValueStore(const std::string& writableDir, const std::string& fileName = "settings.json");

  const std::string& path() const { return path_; }

 protected:
  void changed() override;

 private:
  void load();
  bool persist();
  void setCorruptFileAside(const char* reason);

  std::string path_;
};

}  // namespace engine
