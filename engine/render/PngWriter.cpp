#include "engine/render/PngWriter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace engine {
namespace {

bool fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

bool writePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string* error) {
  if (path.empty()) return fail(error, "empty file name");
  if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * height * 4) {
    return fail(error, "bad image size " + std::to_string(width) + "x" + std::to_string(height));
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width,
                                                            height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return fail(error, std::string("cannot wrap the pixels: ") + SDL_GetError());

  // Unique per process and call, so concurrent writers never share a temporary.
  static unsigned counter = 0;
  std::string temp = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  int saved = IMG_SavePNG(surface, temp.c_str());
  SDL_FreeSurface(surface);
  if (saved != 0) {
    std::remove(temp.c_str());
    return fail(error, std::string("cannot write ") + path + ": " + IMG_GetError());
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::remove(temp.c_str());
    return fail(error, "cannot move the image to " + path + ": " + ec.message());
  }
  return true;
}

}  // namespace engine
