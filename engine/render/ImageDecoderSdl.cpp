#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {
// Larger images are refused rather than decoded into hundreds of megabytes.
constexpr int kMaxSide = 8192;
}  // namespace

// IMG_Load and the pixel-format conversion need no video subsystem, so this also works
// headless and in tests.
Texture* decodeImageFile(const std::string& displayName, const std::string& fullPath) {
  SDL_Surface* loaded = IMG_Load(fullPath.c_str());
  if (!loaded) {
    logError("cannot decode image %s (%s): %s", displayName.c_str(), fullPath.c_str(), IMG_GetError());
    return nullptr;
  }
  if (loaded->w > kMaxSide || loaded->h > kMaxSide) {
    logError("image %s (%s) is %dx%d, larger than %d pixels a side", displayName.c_str(), fullPath.c_str(),
             loaded->w, loaded->h, kMaxSide);
    SDL_FreeSurface(loaded);
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    logError("cannot convert image %s (%s): %s", displayName.c_str(), fullPath.c_str(), SDL_GetError());
    return nullptr;
  }
  const int w = rgba->w, h = rgba->h;
  const std::size_t row = std::size_t(w) * 4;
  std::vector<std::uint8_t> pixels(row * std::size_t(h));
  SDL_LockSurface(rgba);
  for (int y = 0; y < h; ++y) {
    std::memcpy(pixels.data() + row * std::size_t(y),
                static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * std::size_t(rgba->pitch),
                row);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return Texture::createWithPixels(displayName, w, h, std::move(pixels));
}

}  // namespace engine
