#pragma once
// Draws the frame with our own rasteriser (TriangleRaster) into memory: no graphics
// library and no display, for headless drawing and captures. The frame's draws are
// collected and drawn at endFrame in bands of rows spread over the engine's workers
// (each band runs every draw in order, so the result is the same with any number of
// threads). Design points are stretched to the frame by exact fit, y flipped; geometry
// that cannot be drawn sanely is culled first, as for SDL (GeometryCull). The textures
// of a frame's draws must live until its endFrame.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

class WorkerPool;

class SoftwareRenderBackend : public RenderBackend {
 public:
  // Null (with an error logged) for a frame size out of range. workers may be null.
  static std::unique_ptr<SoftwareRenderBackend> create(int width, int height, WorkerPool* workers);

  void setDesignSize(Size design) { design_ = design; }
  int frameWidth() const { return width_; }
  int frameHeight() const { return height_; }

  void beginFrame(Color4B clear) override;
  void execute(const DrawCommand& command) override;
  void executeList(const DrawList& list) override;
  void overlay(Color4B color) override;
  void endFrame() override;
  bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;

 private:
  SoftwareRenderBackend(int width, int height, WorkerPool* workers);
  struct Op {
    const Texture* texture = nullptr;  // for triangles
    bool additive = false;
    bool isOverlay = false;
    Color4B overlay;
    std::uint32_t first = 0, count = 0;  // vertices_ (frame pixels)
    int minRow = 0, maxRow = 0;          // rows the triangles touch
  };
  void add(const Vertex* vertices, std::size_t count, const Texture* texture, bool additive);
  void drawBand(int rowBegin, int rowEnd);

  int width_, height_;
  WorkerPool* workers_;
  Size design_{960, 640};
  Color4B clear_{0, 0, 0, 255};
  std::vector<std::uint32_t> pixels_;
  std::vector<Vertex> vertices_;  // this frame's triangles in frame pixels
  std::vector<Vertex> scratch_;   // one draw being converted and culled
  std::vector<Op> ops_;
  bool frameDrawn_ = false;
};

}  // namespace engine
