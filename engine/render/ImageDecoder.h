#pragma once
// Image files decoded into straight RGBA pixels, rows top to bottom. The decoders log
// nothing and may run on any thread: a caller on the main thread logs what went wrong.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct DecodedImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
  std::size_t bytes() const { return rgba.size(); }
};
using DecodedImagePtr = std::shared_ptr<const DecodedImage>;

// Larger images are refused rather than decoded into hundreds of megabytes.
inline constexpr int kMaxImageSide = 8192;

// The fastest decoder built in for the file (libspng for PNG when available, else
// SDL_image). Null with *error set when the file cannot be read or decoded.
DecodedImagePtr decodeImage(const std::string& fullPath, std::string& error);
// Each decoder on its own, for comparing them.
DecodedImagePtr decodeImageWithSdl(const std::string& fullPath, std::string& error);
DecodedImagePtr decodeImageWithSpng(const std::string& fullPath, std::string& error);
bool haveSpngDecoder();

}  // namespace engine
