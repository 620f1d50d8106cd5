#pragma once
// Image files decoded into straight RGBA pixels, rows top to bottom. The decoders log
// nothing and may run on any thread: a caller on the main thread logs what went wrong.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/ImageLimits.h"

namespace engine {

struct DecodedImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
  std::size_t bytes() const { return rgba.size(); }
};
using DecodedImagePtr = std::shared_ptr<const DecodedImage>;

// The fastest decoder built in for the file (for PNG our libdeflate decoder, else libspng,
// when they are built in; otherwise SDL_image), after the header's size is checked against the engine's
// limits (ImageLimits.h), so a small file declaring a huge image allocates nothing. Null with *error set when
// the file cannot be read, is refused or cannot be decoded.
DecodedImagePtr decodeImage(const std::string& fullPath, std::string& error);
// How the error of decodeImage starts when the header broke the limits (nothing decoded).
inline constexpr const char* kRefusedImage = "refused: ";
// Each decoder on its own, for comparing them.
DecodedImagePtr decodeImageWithSdl(const std::string& fullPath, std::string& error);
DecodedImagePtr decodeImageWithSpng(const std::string& fullPath, std::string& error);
bool haveSpngDecoder();
// The common PNG kinds (8 bits a channel, not interlaced) inflated by libdeflate; for any
// other kind *unsupported is set and nothing is decoded.
DecodedImagePtr decodePngWithDeflate(const std::string& fullPath, std::string& error, bool& unsupported);
bool haveDeflateDecoder();

}  // namespace engine
