/*
 * Gathers a frame's draws as runs in one shared vertex vector and sorts only the small items that
 * point into it, so vertices never move. At most one draw is open at a time; its count stays 0
 * until closeDraw fixes it, which starting another draw or sorting does. A frame goes from
 * submitting, through sortFrame and a backend's executeList, to clearFrame.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/render/Texture.h"

namespace engine {

// Lets a backend implement only execute, at the price of copying each run; assign reuses
// scratch_'s capacity, so this stops allocating once it has held the largest draw.
void RenderBackend::executeList(const DrawList& list) {
  for (const DrawItem& item : list.items) {
    scratch_.globalZ = item.globalZ;
    scratch_.texture = item.texture;
    scratch_.additive = item.additive;
    scratch_.vertices.assign(list.vertices.begin() + item.first,
                             list.vertices.begin() + item.first + item.count);
    execute(scratch_);
  }
}

void Renderer::closeDraw() {
  if (!open_) return;
  open_ = false;
  DrawItem& last = frame_.items.back();
  // With first at 6 and 12 vertices in the buffer, the count is 6. This relies on the open draw
  // being the last item, which is why sortFrame closes it before reordering.
  last.count = std::uint32_t(frame_.vertices.size() - last.first);
  if (last.count == 0) frame_.items.pop_back();
}

// The reference is to the whole frame's buffer, so callers may only append: removing or reordering
// vertices would break the runs of earlier draws.
std::vector<Vertex>& Renderer::beginDraw(const Texture* texture, float globalZ, bool additive) {
  closeDraw();
  frame_.items.push_back({globalZ, texture, additive, std::uint32_t(frame_.vertices.size()), 0});
  open_ = true;
  return frame_.vertices;
}

void Renderer::submit(DrawCommand command) {
  // Returns before beginDraw, so an empty command leaves a draw that is still open untouched.
  if (command.vertices.empty()) return;
  std::vector<Vertex>& out = beginDraw(command.texture, command.globalZ, command.additive);
  out.insert(out.end(), command.vertices.begin(), command.vertices.end());
  closeDraw();
}

void Renderer::submitQuad(const Texture* texture, const Rect& texRect, Size size,
                          const AffineTransform& nodeToWorld, Color4B color, float globalZ) {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  // Without a texture, or with one of no size, the coordinates stay 0 and nothing is divided by
  // zero.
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
  std::vector<Vertex>& out = beginDraw(texture, globalZ, false);
  // Two triangles share the diagonal from br to tl and wind the same way.
  out.insert(out.end(), {bl, br, tl, tl, br, tr});
  closeDraw();
}

const DrawList& Renderer::sortFrame() {
  closeDraw();
  auto byZ = [](const DrawItem& a, const DrawItem& b) { return a.globalZ < b.globalZ; };
  // Most frames are already in order; stable_sort would allocate its buffer every time.
  if (!std::is_sorted(frame_.items.begin(), frame_.items.end(), byZ))
    std::stable_sort(frame_.items.begin(), frame_.items.end(), byZ);
  return frame_;
}

// An open draw is discarded with the rest, so its buffer reference must not be used for more
// vertices.
void Renderer::clearFrame() {
  open_ = false;
  frame_.vertices.clear();
  frame_.items.clear();
}

std::vector<DrawCommand> Renderer::takeSorted() {
  const DrawList& list = sortFrame();
  std::vector<DrawCommand> out;
  out.reserve(list.items.size());
  for (const DrawItem& item : list.items) {
    DrawCommand command;
    command.globalZ = item.globalZ;
    command.texture = item.texture;
    command.additive = item.additive;
    command.vertices.assign(list.vertices.begin() + item.first,
                            list.vertices.begin() + item.first + item.count);
    out.push_back(std::move(command));
  }
  // The list refers to frame_ itself, so it may be cleared only after every run has been copied
  // out.
  clearFrame();
  return out;
}

// Counts an open draw too, even one that has no vertices yet.
std::size_t Renderer::pending() const { return frame_.items.size(); }

}  // namespace engine
