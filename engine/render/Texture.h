#pragma once
// A decoded image: RGBA pixels kept in memory (for pixel tests and any backend) plus
// a backend handle the renderer may attach.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Texture : public Ref {
 public:
  // Takes width*height*4 bytes of straight-alpha RGBA, rows top to bottom.
  static Texture* createWithPixels(const std::string& name, int width, int height,
                                   std::vector<std::uint8_t> rgba);  // autoreleased
  const std::string& getName() const { return name_; }  // as the game named it
  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  Size getContentSize() const { return Size(float(width_), float(height_)); }
  const std::vector<std::uint8_t>& getPixels() const { return rgba_; }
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
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> rgba_;
  std::unique_ptr<BackendHandle> backend_;
};

// Decodes PNG (and whatever the image backend reads) into a Texture. Null on failure,
// with an error line naming the file and the reason.
Texture* decodeImageFile(const std::string& displayName, const std::string& fullPath);

}  // namespace engine
