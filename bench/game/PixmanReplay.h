#pragma once
// pixman's affine compositing, measured on the same draws: each quad is the texture under
// the quad's affine transform, nearest filter, composited OVER (or ADD) through a solid
// mask of the quad's opacity. pixman cannot tint, so tints are left out (it is a speed
// figure, not a second renderer); triangles that are not halves of a parallelogram
// are skipped.
#include <map>
#include <vector>

#include "engine/render/Renderer.h"

union pixman_image;
typedef union pixman_image pixman_image_t;

namespace bench {

class PixmanReplay {
 public:
  PixmanReplay(int width, int height, engine::Size design);
  ~PixmanReplay();
  PixmanReplay(const PixmanReplay&) = delete;
  PixmanReplay& operator=(const PixmanReplay&) = delete;

  void prepare(const std::vector<engine::DrawCommand>& commands);  // premultiplied copies
  void draw(const std::vector<engine::DrawCommand>& commands, engine::Color4B overlay);

 private:
  int width_, height_;
  engine::Size design_;
  std::vector<std::uint32_t> frame_;
  pixman_image_t* target_ = nullptr;
  std::map<const engine::Texture*, std::pair<std::vector<std::uint32_t>, pixman_image_t*>> textures_;
};

}  // namespace bench
