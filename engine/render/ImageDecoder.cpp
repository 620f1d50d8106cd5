#include "engine/render/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

bool hasPngSignature(const std::string& path) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  unsigned char head[8] = {};
  std::ifstream in(path, std::ios::binary);
  return in.read(reinterpret_cast<char*>(head), 8) && std::memcmp(head, kSignature, 8) == 0;
}

}  // namespace

// IMG_Load and the pixel-format conversion need no video subsystem, so this also works
// headless. SDL_image loads its codecs on first use and keeps its error per process, so
// one decode at a time.
DecodedImagePtr decodeImageWithSdl(const std::string& fullPath, std::string& error) {
  // Only the loader of the format the header names reads the file: SDL_image's own guess
  // could hand it to another one (a broken JPEG holding "<svg" went to the SVG renderer,
  // which sizes the image as the file says).
  std::optional<ImageSize> declared = readImageHeader(fullPath, error);
  if (!declared) return nullptr;
  static std::mutex sdlImage;
  std::lock_guard<std::mutex> lock(sdlImage);
  SDL_RWops* file = SDL_RWFromFile(fullPath.c_str(), "rb");
  SDL_Surface* loaded = nullptr;
  if (file) {
    switch (declared->format) {
      case ImageFormat::Png:
        loaded = IMG_LoadPNG_RW(file);
        break;
      case ImageFormat::Jpeg:
        loaded = IMG_LoadJPG_RW(file);
        break;
      case ImageFormat::Bmp:
        loaded = IMG_LoadBMP_RW(file);
        break;
      case ImageFormat::Unknown:
        break;
    }
    SDL_RWclose(file);
  }
  if (!loaded) {
    error = IMG_GetError();
    return nullptr;
  }
  if (!imageSizeWithinLimits({loaded->w, loaded->h}, error)) {  // a decoder that disagrees with the header
    SDL_FreeSurface(loaded);
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    error = std::string("cannot convert: ") + SDL_GetError();
    return nullptr;
  }
  auto image = std::make_shared<DecodedImage>();
  image->width = rgba->w;
  image->height = rgba->h;
  const std::size_t row = std::size_t(rgba->w) * 4;
  image->rgba.resize(row * std::size_t(rgba->h));
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(image->rgba.data() + row * std::size_t(y),
                static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * std::size_t(rgba->pitch),
                row);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

DecodedImagePtr decodeImage(const std::string& fullPath, std::string& error) {
  std::string why;
  std::optional<ImageSize> declared = readImageHeader(fullPath, why);
  if (!declared || !imageSizeWithinLimits(*declared, why)) {
    error = kRefusedImage + why;
    return nullptr;
  }
  if (hasPngSignature(fullPath)) {
    bool unsupported = true;
    if (haveDeflateDecoder()) {
      DecodedImagePtr image = decodePngWithDeflate(fullPath, error, unsupported);
      if (!unsupported) return image;
    }
    if (haveSpngDecoder()) return decodeImageWithSpng(fullPath, error);
  }
  return decodeImageWithSdl(fullPath, error);
}

Texture* decodeImageFile(const std::string& displayName, const std::string& fullPath) {
  std::string error;
  DecodedImagePtr image = decodeImage(fullPath, error);
  return textureFromDecode(displayName, fullPath, std::move(image), error);
}

Texture* textureFromDecode(const std::string& displayName, const std::string& fullPath, DecodedImagePtr image,
                           const std::string& error) {
  if (!image && error.rfind(kRefusedImage, 0) == 0) {
    logError("image %s (%s) refused: %s", displayName.c_str(), fullPath.c_str(),
             error.c_str() + std::strlen(kRefusedImage));
    return nullptr;
  }
  if (!image) {
    logError("cannot decode image %s (%s): %s", displayName.c_str(), fullPath.c_str(), error.c_str());
    return nullptr;
  }
  return Texture::createWithImage(displayName, std::move(image));
}

}  // namespace engine
