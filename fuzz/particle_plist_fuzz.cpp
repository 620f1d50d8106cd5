// Feeds arbitrary text as a particle file: it parses or is refused with an error line.
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/ParticleConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (engine::setLogToStderr(false), true);
  (void)quiet;
  engine::parseParticlePlist(std::string(reinterpret_cast<const char*>(data), size), "fuzz.plist");
  return 0;
}
