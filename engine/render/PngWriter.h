#pragma once
// Writes straight RGBA pixels (rows top to bottom) as a PNG file, at a fast compression
// level; safe on any thread. The image is written to a temporary file beside the target
// and renamed into place, so a failure never leaves a partial file under the final name.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// False with *error set (when given) if the directory is unwritable or encoding fails.
[[nodiscard]] bool writePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width,
                            int height, std::string* error = nullptr);

}  // namespace engine
