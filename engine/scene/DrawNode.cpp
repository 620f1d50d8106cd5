/*
 * Turns shapes into triangles appended to vertices_ in node space, so nothing is transformed when
 * a shape is added. Rectangles go through drawPolygon, outlines through drawSegment, and each path
 * ends in drawTriangle. draw() then copies the stored vertices to the renderer, converted to world
 * space and faded.
 */
#include "engine/scene/DrawNode.h"

#include <cmath>
#include <numbers>

namespace engine {

DrawNode* DrawNode::create() {
  auto* d = new DrawNode();
  if (!d->init()) {
    delete d;
    return nullptr;
  }
  d->autorelease();
  return d;
}

void DrawNode::drawTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color) {
  vertices_.push_back(Vertex{a, {}, color});
  vertices_.push_back(Vertex{b, {}, color});
  vertices_.push_back(Vertex{c, {}, color});
}

// Offsets both ends by a normal of length radius: (0, 0) to (10, 0) with radius 2 gives n = (0, 2)
// and a strip from y = -2 to 2. Zero length would divide by zero, so it becomes a dot.
void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, Color4B color) {
  Vec2 d = to - from;
  float len = d.length();
  if (len <= 0) {
    drawDot(from, radius, color);
    return;
  }
  Vec2 n(-d.y / len * radius, d.x / len * radius);
  drawTriangle(from + n, from - n, to + n, color);
  drawTriangle(to + n, from - n, to - n, color);
}

// Fills as a fan around points[0], which suits convex outlines.
void DrawNode::drawPolygon(const std::vector<Vec2>& points, Color4B fill, float borderWidth, Color4B border) {
  if (points.size() < 3) return;
  if (fill.a > 0)
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
      drawTriangle(points[0], points[i], points[i + 1], fill);
  if (borderWidth > 0 && border.a > 0)
    for (std::size_t i = 0; i < points.size(); ++i)
      drawSegment(points[i], points[(i + 1) % points.size()], borderWidth / 2, border);
}

void DrawNode::drawSolidRect(Vec2 o, Vec2 d, Color4B color) {
  drawPolygon({o, Vec2(d.x, o.y), d, Vec2(o.x, d.y)}, color, 0, color);
}

void DrawNode::drawRect(Vec2 o, Vec2 d, Color4B color) {
  drawPolygon({o, Vec2(d.x, o.y), d, Vec2(o.x, d.y)}, Color4B{0, 0, 0, 0}, 1, color);
}

void DrawNode::drawDot(Vec2 p, float radius, Color4B color) {
  constexpr int kSegments = 24;
  for (int i = 0; i < kSegments; ++i) {
    float a0 = 2 * std::numbers::pi_v<float> * float(i) / kSegments;
    float a1 = 2 * std::numbers::pi_v<float> * float(i + 1) / kSegments;
    drawTriangle(p, p + Vec2(std::cos(a0), std::sin(a0)) * radius,
                 p + Vec2(std::cos(a1), std::sin(a1)) * radius, color);
  }
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
  if (vertices_.empty()) return;
  std::vector<Vertex>& out = renderer.beginDraw(nullptr, getGlobalZOrder(), false);
  const std::uint8_t opacity = getDisplayedOpacity();
  // Iterates by value: the stored vertices must keep their node-space positions and own alpha for
  // the next frame.
  for (Vertex v : vertices_) {
    v.position = nodeToWorld.apply(v.position);
    v.color.a = std::uint8_t(v.color.a * opacity / 255);
    out.push_back(v);
  }
}

}  // namespace engine
