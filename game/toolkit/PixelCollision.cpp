/*
 * Decides whether two sprites, or a sprite and a point, meet on visible pixels by sampling
 * textures on the CPU. The sprite test first compares world boxes, then samples both sprites at
 * each pixel of the overlap and scans the blended result for a hit. Boxes and transforms work in
 * world points, while the overlap and the read area are in pixels, with the content scale factor
 * converting between them. Every query reuses the one reader, so it overwrites the previous
 * origin, size and leading buffer bytes.
 */
#include "game/toolkit/PixelCollision.h"

#include <algorithm>
#include <cmath>

#include "engine/Context.h"
#include "engine/director/Director.h"
#include "engine/render/Texture.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"

namespace game {
namespace {

PixelCollision* instance = nullptr;

// The sprite's straight-alpha texel under a world point, with the sprite's displayed
// colour and opacity applied; transparent outside its content rectangle.
engine::Color4B texelAt(engine::Sprite* sprite, engine::Vec2 world) {
  const engine::Texture* texture = sprite->getTexture();
  if (!texture) return {0, 0, 0, 0};
  engine::Vec2 p = sprite->getWorldToNodeTransform().apply(world);
  engine::Size size = sprite->getContentSize();
  // With a zero width or height no finite point gets past this test, which keeps the divisions
  // below from dividing by zero.
  if (p.x < 0 || p.y < 0 || p.x >= size.width || p.y >= size.height) return {0, 0, 0, 0};
  engine::Rect rect = sprite->getTextureRect();
  float u = sprite->isFlippedX() ? size.width - p.x : p.x;
  float v = sprite->isFlippedY() ? p.y : size.height - p.y;  // texture rows run top down
  // Maps content units to texels: a 50-wide sprite showing a 100-wide texture rectangle gives sx =
  // 2, so u = 10 reads 20 texels right of the rectangle's left edge.
  float sx = rect.size.width / size.width, sy = rect.size.height / size.height;
  engine::Color4B c = texture->pixelAt(int(rect.origin.x + u * sx), int(rect.origin.y + v * sy));
  engine::Color3B tint = sprite->getDisplayedColor();
  // Scales by tint/255 in int arithmetic, so the product cannot overflow a byte: 200 under a tint
  // of 128 becomes 100, and a tint of 255 changes nothing.
  c.r = std::uint8_t(c.r * tint.r / 255);
  c.g = std::uint8_t(c.g * tint.g / 255);
  c.b = std::uint8_t(c.b * tint.b / 255);
  c.a = std::uint8_t(c.a * sprite->getDisplayedOpacity() / 255);
  return c;
}

// A Rect holds no rotation, so a turned sprite gets a box along the world axes. Points in the box
// that miss the sprite come back transparent from texelAt.
engine::Rect worldBox(engine::Sprite* s) {
  engine::Size size = s->getContentSize();
  return s->getNodeToWorldTransform().applyToRect(engine::Rect(0, 0, size.width, size.height));
}

std::uint8_t clampByte(float v) { return std::uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

void PixelCollision::PixelReaderNode::setReadSize(engine::Size size) {
  std::size_t wanted = std::size_t(size.width) * 4 * std::size_t(size.height);
  // After a 10x10 read (400 bytes), a 5x5 one keeps the 400 bytes and uses the first 100. Growing
  // may move the storage, so take pointers into buffer() only after this call.
  if (size.width * size.height > size_.width * size_.height && wanted > buffer_.size()) buffer_.assign(wanted, 0);
  size_ = size;
}

PixelCollision* PixelCollision::getInstance() {
  if (!instance) instance = new PixelCollision();
  return instance;
}

// Pointers obtained earlier from getInstance dangle after this; the next getInstance call builds a
// fresh object.
void PixelCollision::destroyInstance() {
  delete instance;
  instance = nullptr;
}

float PixelCollision::contentScaleFactor() const {
  engine::Context* c = engine::Context::currentOrNull();
  return c && c->director ? c->director->getContentScaleFactor() : 1.0f;
}

engine::Rect PixelCollision::getIntersection(const engine::Rect& r1, const engine::Rect& r2) const {
  // Spans 0..10 and 6..20 give x = 6 and w = 4, or 12 and 8 at scale 2. Disjoint spans such as
  // 0..10 and 15..20 give w = -5, so callers must check the sign.
  float x = std::max(r1.getMinX(), r2.getMinX());
  float y = std::max(r1.getMinY(), r2.getMinY());
  float w = std::min(r1.getMaxX(), r2.getMaxX()) - x;
  float h = std::min(r1.getMaxY(), r2.getMaxY()) - y;
  float k = contentScaleFactor();
  return engine::Rect(x * k, y * k, w * k, h * k);
}

bool PixelCollision::collidesWithSprite(engine::Sprite* a, engine::Sprite* b, bool pixelPerfect) {
  engine::Rect boxA = worldBox(a), boxB = worldBox(b);
  if (!boxA.intersectsRect(boxB)) return false;
  if (!pixelPerfect) return true;

  engine::Rect r = getIntersection(boxA, boxB);
  // Must come before the unsigned casts, which cannot represent a negative size.
  if (r.size.width <= 0 || r.size.height <= 0) return false;
  auto width = unsigned(r.size.width), height = unsigned(r.size.height);
  unsigned n = width * height;
  // An overlap thinner than one pixel truncates to 0 and counts as no collision.
  if (n == 0) return false;

  reader_.setReadOrigin(r.origin);
  reader_.setReadSize(engine::Size(float(width), float(height)));
  std::vector<std::uint8_t>& buf = reader_.buffer();
  std::fill(buf.begin(), buf.begin() + std::ptrdiff_t(n) * 4, 0);
  float k = contentScaleFactor();
  // Additive pass (source alpha, one): the first sprite paints red, the second blue,
  // each weighted by its own alpha; their alphas add the same way.
  for (unsigned j = 0; j < height; ++j) {
    for (unsigned i = 0; i < width; ++i) {
      // Adding 0.5 samples the pixel's centre, and dividing by k returns to world points: origin
      // 12 at k = 2 makes the first sample 6.25.
      engine::Vec2 world((r.origin.x + float(i) + 0.5f) / k, (r.origin.y + float(j) + 0.5f) / k);
      float aa = texelAt(a, world).a / 255.0f, ab = texelAt(b, world).a / 255.0f;
      std::uint8_t* px = &buf[(std::size_t(j) * width + i) * 4];
      // Alpha enters squared, as both the painted value and its weight. Two sprites at alpha 0.5
      // give 64 each and a sum of 128; at 0.25 they give 16 each and a sum of 32. Two opaque ones
      // sum to 510, which clampByte limits to 255.
      px[0] = clampByte(255 * aa * aa);
      px[2] = clampByte(255 * ab * ab);
      px[3] = clampByte(255 * (aa * aa + ab * ab));
    }
  }
  for (unsigned i = 0; i < n; ++i) {
    const std::uint8_t* px = &buf[std::size_t(i) * 4];
    // Red and blue must both be present, so both sprites cover the pixel, and the summed alpha
    // must pass 50: of the pairs above, 128 hits and 32 does not.
    if (px[0] != 0 && px[2] != 0 && px[3] > 50) return true;
  }
  return false;
}

bool PixelCollision::collidesWithPoint(engine::Sprite* sprite, engine::Vec2 point) {
  engine::Node* parent = sprite->getParent();
  engine::Vec2 world = parent ? parent->convertToWorldSpace(point) : point;
  float k = contentScaleFactor();
  reader_.setReadOrigin(world * k);
  reader_.setReadSize(engine::Size(1, 1));
  // The sprite's own pass: premultiplied colour, only red and alpha written.
  engine::Color4B c = texelAt(sprite, world);
  // The buffer starts at four bytes and never shrinks, so one pixel always fits.
  std::uint8_t* px = reader_.buffer().data();
  px[0] = std::uint8_t(c.r * c.a / 255);
  px[1] = 0;
  px[2] = 0;
  px[3] = c.a;
  // The answer rests on premultiplied red: 200 at alpha 128 gives 100, a hit, while 1 at alpha 128
  // truncates to 0, a miss.
  return px[0] != 0;
}

// Takes pixels, the unit getIntersection returns, and converts them back to points for drawing.
engine::DrawNode* PixelCollision::drawRect(const engine::Rect& rect, engine::Color4B colour) const {
  float k = contentScaleFactor();
  engine::Rect r(rect.origin.x / k, rect.origin.y / k, rect.size.width / k, rect.size.height / k);
  engine::DrawNode* node = engine::DrawNode::create();
  std::vector<engine::Vec2> corners = {{r.getMinX(), r.getMinY()}, {r.getMaxX(), r.getMinY()},
                                       {r.getMaxX(), r.getMaxY()}, {r.getMinX(), r.getMaxY()}};
  node->drawPolygon(corners, engine::Color4B{255, 0, 0, 255}, 1, colour);
  return node;
}

}  // namespace game
