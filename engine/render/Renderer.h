#pragma once
// Draw commands collected during a visit, then executed by a backend in order of
// global z (stable: equal global z keeps visit order). Vertices are in design points.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture;

struct Vertex {
  Vec2 position;  // world, design points (origin bottom-left)
  Vec2 uv;        // 0..1, v down the image
  Color4B color;  // tint and opacity, straight alpha
};

struct DrawCommand {
  float globalZ = 0;
  const Texture* texture = nullptr;  // null: untextured (colour only)
  std::vector<Vertex> vertices;      // triangle list
  bool additive = false;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void beginFrame(Color4B clear) = 0;
  virtual void execute(const DrawCommand& command) = 0;
  // Full-frame colour overlay (scene fades); alpha 0 draws nothing.
  virtual void overlay(Color4B color) = 0;
  virtual void endFrame() = 0;
  // The last drawn frame as straight RGBA, rows top to bottom; false when unavailable.
  virtual bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;
};

class Renderer {
 public:
  void submit(DrawCommand command);
  // A textured quad: the rectangle (0, 0, size) of node space through nodeToWorld,
  // sampling texRect (pixels, y down) of the texture.
  void submitQuad(const Texture* texture, const Rect& texRect, Size size,
                  const AffineTransform& nodeToWorld, Color4B color, float globalZ);
  std::vector<DrawCommand> takeSorted();  // stable by global z; empties the queue
  std::size_t pending() const { return commands_.size(); }

 private:
  std::vector<DrawCommand> commands_;
};

}  // namespace engine
