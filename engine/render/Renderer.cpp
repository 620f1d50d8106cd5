#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/render/Texture.h"

namespace engine {

void Renderer::submit(DrawCommand command) {
  if (command.vertices.empty()) return;
  commands_.push_back(std::move(command));
}

void Renderer::submitQuad(const Texture* texture, const Rect& texRect, Size size,
                          const AffineTransform& nodeToWorld, Color4B color, float globalZ) {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  if (texture && texture->getPixelsWide() > 0 && texture->getPixelsHigh() > 0) {
    float w = float(texture->getPixelsWide()), h = float(texture->getPixelsHigh());
    u0 = texRect.getMinX() / w;
    u1 = texRect.getMaxX() / w;
    v0 = texRect.getMinY() / h;  // top row of the rectangle (texture y runs down)
    v1 = texRect.getMaxY() / h;
  }
  // Node space has y up, so the node's bottom edge samples the rectangle's bottom row.
  Vertex bl{nodeToWorld.apply({0, 0}), {u0, v1}, color};
  Vertex br{nodeToWorld.apply({size.width, 0}), {u1, v1}, color};
  Vertex tl{nodeToWorld.apply({0, size.height}), {u0, v0}, color};
  Vertex tr{nodeToWorld.apply({size.width, size.height}), {u1, v0}, color};
  DrawCommand command;
  command.globalZ = globalZ;
  command.texture = texture;
  command.vertices = {bl, br, tl, tl, br, tr};
  commands_.push_back(std::move(command));
}

std::vector<DrawCommand> Renderer::takeSorted() {
  std::vector<DrawCommand> out;
  out.swap(commands_);
  std::stable_sort(out.begin(), out.end(),
                   [](const DrawCommand& a, const DrawCommand& b) { return a.globalZ < b.globalZ; });
  return out;
}

}  // namespace engine
