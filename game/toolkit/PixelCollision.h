#pragma once
// Pixel-accurate collision between sprites and between a sprite and a point.
// Our renderer has no shader programs, so the answers are computed from the sprites'
// decoded pixels and transforms on the CPU: the same blend arithmetic the solid-colour
// pass would produce (red for the first sprite, blue for the second, additive), read
// back through a buffer that only grows.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class DrawNode;
class Sprite;
}  // namespace engine

namespace game {

class PixelCollision {
 public:
  // Reads pixels of the composed image; its buffer only grows.
  class PixelReaderNode {
   public:
    void setReadOrigin(engine::Vec2 origin) { origin_ = origin; }
    engine::Vec2 getReadOrigin() const { return origin_; }
    void setReadSize(engine::Size size);
    engine::Size getReadSize() const { return size_; }
    std::vector<std::uint8_t>& buffer() { return buffer_; }
    std::size_t capacityBytes() const { return buffer_.size(); }

   private:
    engine::Vec2 origin_;
    engine::Size size_{1, 1};
    std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(4, 0);
  };

  static PixelCollision* getInstance();
  static void destroyInstance();

  bool collidesWithSprite(engine::Sprite* a, engine::Sprite* b, bool pixelPerfect);
  bool collidesWithSprite(engine::Sprite* a, engine::Sprite* b) { return collidesWithSprite(a, b, true); }
  // point is in the sprite's parent's coordinates.
  bool collidesWithPoint(engine::Sprite* sprite, engine::Vec2 point);
  // In pixels: x = max(minX), y = max(minY), width = min(maxX) - x, height = min(maxY) - y.
  engine::Rect getIntersection(const engine::Rect& r1, const engine::Rect& r2) const;
  engine::DrawNode* drawRect(const engine::Rect& rect, engine::Color4B colour) const;

  PixelReaderNode& reader() { return reader_; }

 private:
  PixelCollision() = default;
  float contentScaleFactor() const;

  PixelReaderNode reader_;
};

}  // namespace game
