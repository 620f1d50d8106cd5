#pragma once
// Draws textured, tinted triangles into 32-bit RGBA pixels (bytes R, G, B, A in memory)
// without any graphics library: nearest sampling at pixel centres, straight-alpha
// "blend" (source over) or "add" blending, a flat or interpolated vertex colour. A
// pixel belongs to a triangle when its centre lies inside (left and top edges in,
// right and bottom out), so triangles sharing an edge never blend a pixel twice.
// Work is confined to a band of rows, so bands of one frame can be drawn in parallel.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

struct RasterTarget {
  std::uint32_t* pixels = nullptr;  // width * height, rows top to bottom
  int width = 0, height = 0;
  int rowBegin = 0, rowEnd = 0;  // the band drawn: rows [rowBegin, rowEnd)
};

struct RasterTexture {
  const std::uint8_t* texels = nullptr;  // RGBA bytes; null: untextured (the vertex colour alone)
  int width = 0, height = 0;
};

// Vertices in frame pixels (y down), uv 0..1 across the texture.
void rasterTriangle(const RasterTarget& target, const Vertex& a, const Vertex& b, const Vertex& c,
                    const RasterTexture& texture, bool additive);

// Blends one colour over every pixel of the band (a scene fade).
void rasterOverlay(const RasterTarget& target, Color4B color);

// Fills the band with one colour.
void rasterClear(const RasterTarget& target, Color4B color);

}  // namespace engine
