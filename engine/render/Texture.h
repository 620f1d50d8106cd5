#pragma once
// A decoded image: RGBA pixels kept in memory (for pixel tests and any backend) plus
// a backend handle the renderer may attach. The pixels may be shared with the decoded-
// image cache, so a texture made again from a cached image costs no decode and no copy.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/ImageDecoder.h"

namespace engine {

class Texture : public Ref {
 public:
  // Takes width*height*4 bytes of straight-alpha RGBA, rows top to bottom.
  static Texture* createWithPixels(const std::string& name, int width, int height,
                                   std::vector<std::uint8_t> rgba);                 // autoreleased
  static Texture* createWithImage(const std::string& name, DecodedImagePtr image);  // autoreleased
  const std::string& getName() const { return name_; }                              // as the game named it
  int getPixelsWide() const { return image_->width; }
  int getPixelsHigh() const { return image_->height; }
  Size getContentSize() const { return Size(float(image_->width), float(image_->height)); }
  const std::vector<std::uint8_t>& getPixels() const { return image_->rgba; }
  const DecodedImagePtr& getImage() const { return image_; }
  Color4B pixelAt(int x, int yFromTop) const;  // transparent outside

  // Opaque slot for the render backend (for example an SDL_Texture); freed with the texture.
  struct BackendHandle {
    virtual ~BackendHandle() = default;
  };
  BackendHandle* getBackendHandle() const { return backend_.get(); }
  void setBackendHandle(std::unique_ptr<BackendHandle> h) { backend_ = std::move(h); }

 private:
  Texture() = default;
  std::string name_;
  DecodedImagePtr image_;  // never null
  std::unique_ptr<BackendHandle> backend_;
};

// Decodes PNG (and whatever the image backend reads) into a Texture. Null on failure,
// with an error line naming the file and the reason.
Texture* decodeImageFile(const std::string& displayName, const std::string& fullPath);
// The texture of a decode's result, or null with the error line when the decode failed.
Texture* textureFromDecode(const std::string& displayName, const std::string& fullPath, DecodedImagePtr image,
                           const std::string& error);

}  // namespace engine
