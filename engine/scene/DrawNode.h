/*
 * Declares a node that accumulates triangles: shapes add up across calls and are submitted again
 * on each draw, so a changing picture needs clear() before its shapes are added anew.
 */
#pragma once
// Immediate shapes kept as coloured triangles in node space until clear().
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class DrawNode : public Node {
 public:
  static DrawNode* create();  // autoreleased

  void drawPolygon(const std::vector<Vec2>& points, Color4B fill, float borderWidth, Color4B border);
  void drawSolidRect(Vec2 origin, Vec2 destination, Color4B color);
  void drawRect(Vec2 origin, Vec2 destination, Color4B color);  // outline, 1 point wide
  void drawSegment(Vec2 from, Vec2 to, float radius, Color4B color);
  void drawLine(Vec2 from, Vec2 to, Color4B color) { drawSegment(from, to, 0.5f, color); }
  void drawDot(Vec2 position, float radius, Color4B color);
  void drawTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color);
  void clear() { vertices_.clear(); }
  // Refers to the live list, so adding a shape or calling clear() can invalidate iterators and
  // pointers taken from it.
  const std::vector<Vertex>& getVertices() const { return vertices_; }  // node space

  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

 protected:
  DrawNode() = default;

 private:
  std::vector<Vertex> vertices_;
};

}  // namespace engine
