// Feeds arbitrary bytes as the settings file: the store must load or set the file aside,
// never crash, and keep working: what it loaded survives a write and a reload unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/FileKeyValueStore.h"

namespace {

const std::string& scratchDir() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/moxelund-settings-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    engine::setLogToStderr(false);
    return std::string(made ? made : "/tmp");
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = scratchDir() + "/settings.json";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  engine::FileKeyValueStore store(scratchDir());
  store.getBoolForKey("soundState", false);
  store.getIntegerForKey("adData", 0);
  store.getStringForKey("rulesMetaResponce", "NULL");
  store.setIntegerForKey("load", 5);
  engine::FileKeyValueStore reloaded(scratchDir());
  if (reloaded.values() != store.values()) std::abort();  // a write lost or changed a value
  return 0;
}
