#pragma once
// The settings store persisted as one JSON object in the writable directory. Every write
// rewrites the file crash-safely (temporary file in the same directory, flushed and synced,
// then renamed over), so a crash at any moment leaves either the old or the new file.
// The temporary file is created afresh (never through a link, never over an entry that
// was there). A corrupt file (also one over kMaxFileBytes) or an unreadable one is logged
// as such, set aside as <name>.corrupt.N or <name>.unreadable.N (the last few are kept),
// and the store starts empty.
#include <cstddef>
#include <string>

#include "engine/services/MemoryKeyValueStore.h"

namespace engine {

class FileKeyValueStore : public MemoryKeyValueStore {
 public:
  // writableDir must exist (FileUtils creates it); fileName is a bare name inside it.
  explicit FileKeyValueStore(const std::string& writableDir, const std::string& fileName = "settings.json");

  const std::string& path() const { return path_; }

  // The largest legitimate file holds a few remote texts of at most 64 KiB each.
  static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;
  static constexpr int kKeptCopies = 5;  // set-aside files of each kind

 protected:
  void changed() override;

 private:
  void load();
  bool persist();
  void keepAside(const char* kind, const std::string& reason);

  std::string path_;
};

}  // namespace engine
