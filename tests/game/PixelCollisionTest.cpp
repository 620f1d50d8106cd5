// Pixel-accurate collision computed from the sprites' decoded pixels.
#include <functional>

#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "game/toolkit/PixelCollision.h"
#include "tests/game/GameWorld.h"

namespace {

using Paint = std::function<engine::Color4B(int x, int y)>;

class PixelCollisionTest : public gametest::GameWorld {
 protected:
  // A w x h sprite at (x, y) with anchor (0, 0), pixels from paint (x right, y down).
  engine::Sprite* sprite(float x, float y, int w, int h, const Paint& paint) {
    std::vector<std::uint8_t> rgba;
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) {
        engine::Color4B c = paint(i, j);
        rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
      }
    }
    engine::Sprite* s = engine::Sprite::createWithTexture(engine::Texture::createWithPixels("t", w, h, rgba));
    s->setAnchorPoint(engine::Vec2(0, 0));
    s->setPosition(x, y);
    return s;
  }
  static Paint solid(std::uint8_t alpha, engine::Color4B c = {255, 255, 255, 255}) {
    return [=](int, int) { return engine::Color4B{c.r, c.g, c.b, alpha}; };
  }
  game::PixelCollision& pc = *game::PixelCollision::getInstance();
};

TEST_F(PixelCollisionTest, BoxesTouchingAtAnEdgeDoNotCollidePixelPerfect) {
  engine::Sprite* a = sprite(0, 0, 10, 10, solid(255));
  engine::Sprite* b = sprite(10, 0, 10, 10, solid(255));
  EXPECT_FALSE(pc.collidesWithSprite(a, b));
  EXPECT_TRUE(pc.collidesWithSprite(a, b, false));
}

TEST_F(PixelCollisionTest, OpaquePartsThatDoNotMeetInsideOverlappingBoxes) {
  // a is opaque on its left half only; b covers a's right half.
  engine::Sprite* a = sprite(0, 0, 20, 10, [](int x, int) { return engine::Color4B{255, 255, 255, std::uint8_t(x < 10 ? 255 : 0)}; });
  engine::Sprite* b = sprite(12, 0, 10, 10, solid(255));
  EXPECT_FALSE(pc.collidesWithSprite(a, b, true));
  EXPECT_TRUE(pc.collidesWithSprite(a, b, false));
  b->setPosition(5, 0);  // now over the opaque half
  EXPECT_TRUE(pc.collidesWithSprite(a, b, true));
}

TEST_F(PixelCollisionTest, OverlapThroughFaintPixelsOnlyIsNoCollision) {
  struct Case {
    std::uint8_t alphaA, alphaB;
    bool collides;
  } cases[] = {{50, 50, false}, {255, 10, false}, {10, 255, false}, {51, 255, true}, {255, 255, true}};
  for (const Case& c : cases) {
    engine::Sprite* a = sprite(0, 0, 8, 8, solid(c.alphaA));
    engine::Sprite* b = sprite(4, 4, 8, 8, solid(c.alphaB));
    EXPECT_EQ(pc.collidesWithSprite(a, b), c.collides) << int(c.alphaA) << " over " << int(c.alphaB);
  }
}

TEST_F(PixelCollisionTest, PointTestSeesOpacityThroughTheSpritesOwnColours) {
  engine::Sprite* s = sprite(100, 100, 10, 10, [](int x, int) {
    return x < 5 ? engine::Color4B{255, 0, 0, 255} : engine::Color4B{0, 0, 255, 255};
  });
  engine::Sprite* clear = sprite(0, 0, 4, 4, solid(0));
  EXPECT_TRUE(pc.collidesWithPoint(s, engine::Vec2(102, 105)));   // red and opaque
  EXPECT_FALSE(pc.collidesWithPoint(s, engine::Vec2(108, 105)));  // opaque but no red
  EXPECT_FALSE(pc.collidesWithPoint(clear, engine::Vec2(1, 1)));  // transparent
  EXPECT_FALSE(pc.collidesWithPoint(s, engine::Vec2(50, 50)));    // outside
}

TEST_F(PixelCollisionTest, ReadBufferOnlyGrows) {
  engine::Sprite* a = sprite(0, 0, 30, 30, solid(255));
  engine::Sprite* b = sprite(0, 0, 30, 30, solid(255));
  pc.collidesWithSprite(a, b);
  std::size_t big = pc.reader().capacityBytes();
  EXPECT_GE(big, 30u * 30u * 4u);
  b->setPosition(25, 25);
  pc.collidesWithSprite(a, b);
  EXPECT_EQ(pc.reader().capacityBytes(), big);
}

}  // namespace
