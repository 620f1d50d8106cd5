#pragma once
// Keeps a draw's triangles away from the graphics library when they cannot be drawn
// sanely: a corner that is not finite or lies absurdly far out (any transform, however
// wrong, must draw nothing harmful), or a triangle wholly outside the frame.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace engine {

// Corners further than this beyond the frame are absurd: no real draw reaches them.
constexpr float kMaxCullReach = 16384.0f;

// Compacts the drawable triangles of a triangle list to its front and returns how many
// vertices they hold. xy(vertex) gives the corner in frame pixels; the frame is
// (0, 0) to (width, height).
template <class Vertex, class Position>
std::size_t cullTriangles(std::vector<Vertex>& vertices, float width, float height, Position xy) {
  auto usable = [&](float x, float y) {
    return std::isfinite(x) && std::isfinite(y) && x >= -kMaxCullReach && x <= width + kMaxCullReach &&
           y >= -kMaxCullReach && y <= height + kMaxCullReach;
  };
  std::size_t kept = 0;
  for (std::size_t first = 0; first + 3 <= vertices.size(); first += 3) {
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    bool ok = true;
    for (std::size_t i = first; i < first + 3 && ok; ++i) {
      auto [x, y] = xy(vertices[i]);
      ok = usable(x, y);
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    if (!ok || maxX < 0 || maxY < 0 || minX > width || minY > height) continue;
    if (kept != first)
      std::copy(vertices.begin() + first, vertices.begin() + first + 3, vertices.begin() + kept);
    kept += 3;
  }
  return kept;
}

}  // namespace engine
