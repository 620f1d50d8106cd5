// Feeds arbitrary bytes as an image file: the header is read or refused, and an image the
// limits allow is decoded or refused, never a crash nor a huge allocation.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/ImageLimits.h"

namespace {

const std::string& imagePath() {
  static const std::string path = [] {
    char pattern[] = "/tmp/moxelund-image-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    engine::setLogToStderr(false);
    return std::string(made ? made : "/tmp") + "/image";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (FILE* f = std::fopen(imagePath().c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  std::string why;
  std::optional<engine::ImageSize> header = engine::readImageHeader(imagePath(), why);
  // Decoding is the slow part: only for small images, which is where decoder bugs show.
  if (header && std::int64_t(header->width) * header->height <= 512 * 512)
    engine::checkDecodableImage(imagePath());
  return 0;
}
