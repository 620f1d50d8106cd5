/*
 * Checks how sprites take size and name from images, and what sprites and draw nodes hand to the
 * renderer. The drawing cases share one path: nodes are hung under root(), a visit with the
 * identity transform queues commands in a Renderer, and takeSorted() hands them over for
 * inspection.
 */
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/NodeTestFixture.h"

namespace enginetest {
namespace {

using namespace engine;

class Sprites : public NodeWorld {};

TEST_F(Sprites, TakesItsSizeAndNameFromTheImageAndKeepsItAlive) {
  addTexture("home.png", 64, 32);
  Sprite* s = Sprite::create("home.png");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getContentSize(), Size(64, 32));
  EXPECT_EQ(s->getTextureName(), "home.png");
  EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
  root()->addChild(s);
  textures_.removeAllTextures();  // a level empties the cache while its sprites live on
  ASSERT_NE(s->getTexture(), nullptr);
  EXPECT_EQ(s->getTexture()->getPixelsWide(), 64);

  addTexture("next.png", 10, 20);
  s->setTexture("next.png");
  EXPECT_EQ(s->getTextureName(), "next.png");
  EXPECT_EQ(s->getContentSize(), Size(10, 20));
  // A texture rect overrides the image size: 5x5 out of the 10x20 image.
  s->setTextureRect(Rect(0, 0, 5, 5));
  EXPECT_EQ(s->getContentSize(), Size(5, 5));
}

TEST_F(Sprites, MissingImageGivesAnEmptySpriteAndAnError) {
  Sprite* s = Sprite::create("nope.png");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getContentSize(), Size(0, 0));
  EXPECT_EQ(s->getTextureName(), "nope.png");
  // ASSERT ends the test here on an empty list, because back() on an empty vector is undefined.
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find("nope.png"), std::string::npos);
  root()->addChild(s);
  Renderer r;
  root()->visit(r, AffineTransform::identity());
  EXPECT_EQ(r.pending(), 0u);
}

TEST_F(Sprites, DrawsAQuadWithDisplayedColourFlipAndBlend) {
  addTexture("a.png", 8, 4);
  Node* parent = Node::create();
  // The sprite sets no opacity itself, so the vertex alpha of 128 checked below comes from this
  // parent.
  parent->setOpacity(128);
  root()->addChild(parent);
  Sprite* s = Sprite::create("a.png");
  // With the anchor at the corner, the 8x4 quad runs from (10, 20) to (18, 24), which are vertices
  // 0 and 5.
  s->setAnchorPoint(Vec2(0, 0));
  s->setPosition(Vec2(10, 20));
  s->setColor(Color3B{255, 0, 0});
  s->setFlippedX(true);
  s->setBlendAdditive(true);
  s->setGlobalZOrder(3);
  parent->addChild(s);
  Renderer r;
  root()->visit(r, AffineTransform::identity());
  auto cmds = r.takeSorted();
  ASSERT_EQ(cmds.size(), 1u);
  const DrawCommand& c = cmds[0];
  EXPECT_TRUE(c.additive);
  EXPECT_EQ(c.globalZ, 3);
  EXPECT_EQ(c.texture, s->getTexture());
  ASSERT_EQ(c.vertices.size(), 6u);
  const Vertex& bl = c.vertices[0];
  EXPECT_EQ(bl.position, Vec2(10, 20));
  EXPECT_EQ(bl.uv, Vec2(1, 1));  // flipped: the left edge samples the right of the image
  EXPECT_EQ(bl.color.r, 255);
  EXPECT_EQ(bl.color.g, 0);
  EXPECT_EQ(bl.color.a, 128);
  EXPECT_EQ(c.vertices[5].position, Vec2(18, 24));
}

TEST_F(Sprites, DrawNodeShapesBecomeTriangles) {
  DrawNode* d = DrawNode::create();
  d->setPosition(Vec2(100, 0));
  root()->addChild(d);
  d->drawSolidRect(Vec2(0, 0), Vec2(10, 10), Color4B{255, 0, 0, 255});
  EXPECT_EQ(d->getVertices().size(), 6u);
  d->drawPolygon({Vec2(0, 0), Vec2(10, 0), Vec2(5, 5)}, Color4B{255, 0, 0, 255}, 1, Color4B{0, 0, 255, 255});
  // The rectangle gives 6 vertices, the filled triangle 3, and its border one quad of 6 for each
  // of the 3 edges: 27 in all.
  EXPECT_EQ(d->getVertices().size(), 6u + 3u + 3u * 6u);
  Renderer r;
  root()->visit(r, AffineTransform::identity());
  auto cmds = r.takeSorted();
  // Both shapes travel in one untextured command, with the node's position already added to the
  // vertices.
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].texture, nullptr);
  EXPECT_EQ(cmds[0].vertices[0].position, Vec2(100, 0));
  d->clear();
  EXPECT_TRUE(d->getVertices().empty());
}

}  // namespace
}  // namespace enginetest
