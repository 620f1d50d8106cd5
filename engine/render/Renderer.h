#pragma once
// Draws collected during a visit into one vertex buffer per frame, then executed by a
// backend in order of global z (stable: equal global z keeps visit order). Vertices are
// in design points. Nothing is allocated per sprite: the buffer and the draw list keep
// their capacity from frame to frame.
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

// One draw on its own, with its own vertices (tests, tools, and backends fed one by one).
struct DrawCommand {
  float globalZ = 0;
  const Texture* texture = nullptr;  // null: untextured (colour only)
  std::vector<Vertex> vertices;      // triangle list
  bool additive = false;
};

// One draw of a frame: a run of the frame's vertex buffer.
struct DrawItem {
  float globalZ = 0;
  const Texture* texture = nullptr;
  bool additive = false;
  std::uint32_t first = 0, count = 0;  // vertices of DrawList::vertices
};

struct DrawList {
  std::vector<Vertex> vertices;  // every draw's triangles, in submission order
  std::vector<DrawItem> items;   // in drawing order once sorted
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void beginFrame(Color4B clear) = 0;
  virtual void execute(const DrawCommand& command) = 0;
  // Every item of a sorted list, in order. The default feeds execute one by one.
  virtual void executeList(const DrawList& list);
  // Full-frame colour overlay (scene fades); alpha 0 draws nothing.
  virtual void overlay(Color4B color) = 0;
  virtual void endFrame() = 0;
  // The last drawn frame as straight RGBA, rows top to bottom; false when unavailable.
  virtual bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;

 private:
  DrawCommand scratch_;  // reused by the default executeList
};

class Renderer {
 public:
  void submit(DrawCommand command);  // its vertices are copied into the frame's buffer
  // A textured quad: the rectangle (0, 0, size) of node space through nodeToWorld,
  // sampling texRect (pixels, y down) of the texture.
  void submitQuad(const Texture* texture, const Rect& texRect, Size size, const AffineTransform& nodeToWorld,
                  Color4B color, float globalZ);
  // Starts a draw and gives the frame's vertex buffer: the triangles pushed onto it until
  // the next begin, submit or sort belong to this draw.
  std::vector<Vertex>& beginDraw(const Texture* texture, float globalZ, bool additive);

  // Sorts the frame's draws (stable by global z) and gives them; valid until clearFrame.
  const DrawList& sortFrame();
  void clearFrame();                      // keeps the capacity
  std::vector<DrawCommand> takeSorted();  // the frame as separate commands; empties it
  std::size_t pending() const;

 private:
  void closeDraw();  // fixes the open draw's vertex count; drops it when empty

  DrawList frame_;
  bool open_ = false;
};

}  // namespace engine
