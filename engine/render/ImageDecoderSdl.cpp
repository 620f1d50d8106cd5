#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/ImageLimits.h"
#include "engine/render/Texture.h"

namespace engine {

// IMG_Load and the pixel-format conversion need no video subsystem, so this also works
// headless and in tests.
Texture* decodeImageFile(const std::string& displayName, const std::string& fullPath) {
  if (!checkImageLimits(displayName, fullPath)) return nullptr;  // before any pixel is decoded
  SDL_Surface* loaded = IMG_Load(fullPath.c_str());
  if (!loaded) {
    logError("cannot decode image %s (%s): %s", displayName.c_str(), fullPath.c_str(), IMG_GetError());
    return nullptr;
  }
  std::string why;
  if (!imageSizeWithinLimits({loaded->w, loaded->h}, why)) {  // a decoder that disagrees with the header
    logError("image %s (%s) refused: %s", displayName.c_str(), fullPath.c_str(), why.c_str());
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
