/*
 * Builds textures around a shared decoded image: createWithPixels wraps raw bytes in a new image
 * and hands it to createWithImage, which makes the Texture.
 */
#include "engine/render/Texture.h"

#include <cassert>

namespace engine {

Texture* Texture::createWithPixels(const std::string& name, int width, int height,
                                   std::vector<std::uint8_t> rgba) {
  assert(width >= 0 && height >= 0 && "texture size must not be negative");
  assert(rgba.size() == std::size_t(width) * std::size_t(height) * 4 &&
         "pixel buffer must hold width*height*4 bytes");
  auto image = std::make_shared<DecodedImage>();
  image->width = width;
  image->height = height;
  image->rgba = std::move(rgba);
  return createWithImage(name, std::move(image));
}

Texture* Texture::createWithImage(const std::string& name, DecodedImagePtr image) {
  assert(image && "a texture needs an image");
  auto* texture = new Texture();
  texture->name_ = name;
  texture->image_ = std::move(image);
  // The caller owns no reference and must retain the texture to keep it past the autorelease.
  texture->autorelease();
  return texture;
}

Color4B Texture::pixelAt(int x, int yFromTop) const {
  const int w = image_->width, h = image_->height;
  if (x < 0 || yFromTop < 0 || x >= w || yFromTop >= h) return Color4B{0, 0, 0, 0};
  // Four bytes a texel, row by row: in an image 4 wide, x 1 and y 2 start at byte (2 * 4 + 1) * 4
  // = 36.
  const std::uint8_t* p = &image_->rgba[(std::size_t(yFromTop) * std::size_t(w) + std::size_t(x)) * 4];
  return Color4B{p[0], p[1], p[2], p[3]};
}

}  // namespace engine
