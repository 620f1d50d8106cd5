// Scene nodes drawn through the renderer into real pixels: transforms, opacity, order,
// visibility and the progress bar.
#include <gmock/gmock.h>

#include "engine/scene/DrawNode.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

using engine::Node;
using engine::Sprite;
using engine::Vec2;

class NodeDrawTest : public RenderFixture {
 protected:
  // The base SetUp runs first because it creates the backend that drawScene() needs.
  void SetUp() override {
    RenderFixture::SetUp();
    root = Node::create();
  }

  Sprite* whiteSprite(float w, float h) {
    // One texel per design point, so a sprite covers w by h points before any scaling; fractions
    // of w and h are cut off.
    return Sprite::createWithTexture(solidTexture(int(w), int(h), {255, 255, 255, 255}).get());
  }

  // Visiting only queues draw commands; drawFrame() then sorts and executes them and reads the
  // pixels back for at().
  void drawScene(engine::Color4B overlay = {0, 0, 0, 0}) {
    root->visit(renderer, engine::AffineTransform::identity());
    drawFrame(overlay);
  }

  // Owns the tree for the whole test. Being a member of the derived class, it is released before
  // the renderer and backend in the base.
  engine::RefPtr<Node> root;
};

TEST_F(NodeDrawTest, RotatedScaledSpriteLandsWhereItsTransformSays) {
  // Parent moved to (400, 300); a 100x20 sprite centred on (100, 20) in it, scaled x 2
  // and turned 90 degrees clockwise: a 40x200 bar centred on (500, 320).
  Node* parent = Node::create();
  parent->setPosition(400, 300);
  Sprite* bar = whiteSprite(100, 20);
  bar->setAnchorPoint({0.5f, 0.5f});
  bar->setPosition(100, 20);
  bar->setScaleX(2);
  bar->setRotation(90);
  parent->addChild(bar);
  root->addChild(parent);
  drawScene();
  // The bar spans y 220 to 420 and x 480 to 520, so the probes at 410 and 230 are 10 points inside
  // its ends, and those at 430 and 210 are 10 points outside.
  EXPECT_THAT(at(500, 320), IsRgb(255, 255, 255, 0));
  EXPECT_THAT(at(500, 410), IsRgb(255, 255, 255, 0));
  EXPECT_THAT(at(500, 230), IsRgb(255, 255, 255, 0));
  EXPECT_THAT(at(500, 430), IsRgb(0, 0, 0, 0));  // beyond the bar's ends
  EXPECT_THAT(at(500, 210), IsRgb(0, 0, 0, 0));
  EXPECT_THAT(at(540, 320), IsRgb(0, 0, 0, 0));  // beyond its sides
  EXPECT_THAT(at(580, 320), IsRgb(0, 0, 0, 0));  // where an unrotated bar would reach
}

TEST_F(NodeDrawTest, OpacityBlendsToHalfAlsoThroughTheParent) {
  Sprite* own = whiteSprite(100, 100);
  own->setAnchorPoint({0, 0});
  own->setPosition(100, 100);
  own->setOpacity(128);
  Node* fadedParent = Node::create();
  fadedParent->setOpacity(128);
  Sprite* child = whiteSprite(100, 100);
  child->setAnchorPoint({0, 0});
  child->setPosition(300, 100);
  child->setColor({255, 0, 0});
  fadedParent->addChild(child);
  root->addChild(own);
  root->addChild(fadedParent);
  drawScene();
  // White at opacity 128 over black gives 255 * 128 / 255 = 128; the tolerance of 2 allows for
  // rounding in the blend.
  EXPECT_THAT(at(150, 150), IsRgb(128, 128, 128, 2));
  // The child keeps its own full opacity, so the halved red can come only from the parent's 128.
  EXPECT_THAT(at(350, 150), IsRgb(128, 0, 0, 2));
}

TEST_F(NodeDrawTest, GlobalZOrderDrawsAboveLocalOrder) {
  // Every square covers the same area, so the colour at (150, 150) tells which one was drawn last.
  auto square = [&](engine::Color3B colour, int localZ, float globalZ) {
    Sprite* s = whiteSprite(100, 100);
    s->setAnchorPoint({0, 0});
    s->setPosition(100, 100);
    s->setColor(colour);
    s->setGlobalZOrder(globalZ);
    root->addChild(s, localZ);
  };
  square({0, 0, 255}, 0, 1);   // behind in local order, but a higher global z
  square({255, 0, 0}, 10, 0);  // in front in local order
  square({0, 255, 0}, 5, 0);
  drawScene();
  EXPECT_THAT(at(150, 150), IsRgb(0, 0, 255, 0));
  // Without this the blue square would stay on top through its global z and hide the local order
  // tested next.
  root->removeAllChildren();
  square({0, 255, 0}, 5, 0);
  square({255, 0, 0}, 10, 0);  // same global z: local order decides
  drawScene();
  EXPECT_THAT(at(150, 150), IsRgb(255, 0, 0, 0));
}

TEST_F(NodeDrawTest, HiddenNodeDrawsNothingOfItsSubtree) {
  Node* hidden = Node::create();
  hidden->setVisible(false);
  Sprite* child = whiteSprite(200, 200);
  child->setPosition(480, 320);
  hidden->addChild(child);
  root->addChild(hidden);
  // Visits directly instead of using drawScene(), so the queue can be checked before drawFrame()
  // takes its commands.
  root->visit(renderer, engine::AffineTransform::identity());
  EXPECT_EQ(renderer.pending(), 0u);
  drawFrame();
  EXPECT_THAT(at(480, 320), IsRgb(0, 0, 0, 0));
}

TEST_F(NodeDrawTest, BarAtHalfFillsTheLeftHalf) {
  Sprite* image = whiteSprite(400, 100);
  auto* bar = engine::ProgressTimer::create(image);
  bar->setType(engine::ProgressTimer::Type::Bar);
  // Midpoint x 0 pins the fill to the left edge, and change rate (1, 0) lets only the width follow
  // the percentage. Half of 400 is 200, so the bar fills x 200 to 400: 390 is lit and 410 is not.
  bar->setMidpoint({0, 0.5f});
  bar->setBarChangeRate({1, 0});
  bar->setPercentage(50);
  bar->setAnchorPoint({0, 0});
  bar->setPosition(200, 200);
  root->addChild(bar);
  drawScene();
  EXPECT_THAT(at(210, 250), IsRgb(255, 255, 255, 0));
  EXPECT_THAT(at(390, 250), IsRgb(255, 255, 255, 0));
  EXPECT_THAT(at(410, 250), IsRgb(0, 0, 0, 0));
  EXPECT_THAT(at(590, 250), IsRgb(0, 0, 0, 0));
}

TEST_F(NodeDrawTest, DrawNodeShapesFollowTheNodeTransform) {
  auto* shapes = engine::DrawNode::create();
  // Scaled by 2 and moved to (600, 400), the 100x50 rectangle covers x 600 to 800 and y 400 to
  // 500. The probe at (790, 490) is hit only if the scale applies, and (810, 450) lies just past
  // the right edge.
  shapes->drawSolidRect({0, 0}, {100, 50}, {0, 255, 0, 255});
  shapes->setPosition(600, 400);
  shapes->setScale(2);
  root->addChild(shapes);
  drawScene();
  EXPECT_THAT(at(790, 490), IsRgb(0, 255, 0, 0));
  EXPECT_THAT(at(610, 410), IsRgb(0, 255, 0, 0));
  EXPECT_THAT(at(810, 450), IsRgb(0, 0, 0, 0));
}

TEST_F(NodeDrawTest, AdditiveParticlesDrawAroundTheirEmitter) {
  engine::ParticleConfig config;
  config.maxParticles = 20;
  config.explicitEmissionRate = 200;
  config.particleLifespan = 5;
  // A quarter of 255 is about 64, so four overlapping particles already add up to roughly full
  // red; hence the test asks for more than four.
  config.startColor = config.finishColor = {0.25f, 0, 0, 1};
  config.startParticleSize = 40;
  config.blendFuncDestination = 1;  // additive
  auto* particles = engine::ParticleSystemQuad::createWithConfig(config, "test.plist");
  particles->setTexture(solidTexture(8, 8, {255, 255, 255, 255}).get());
  particles->setPosition(480, 320);
  root->addChild(particles);
  // Ten steps of 1/30 s make a third of a second; at 200 per second that would emit about 66
  // particles, well over the cap of 20, and none reaches its lifespan of 5 s.
  for (int frame = 0; frame < 10; ++frame) particles->updateParticles(1.0f / 30);
  ASSERT_GT(particles->getParticleCount(), 4u);
  drawScene();
  EXPECT_GE(at(480, 320).r, 250);  // stacked quarter-red particles add up to full red
  EXPECT_EQ(at(480, 320).g, 0);
  // A particle of size 40 centred on the emitter reaches 20 points from it, well short of this
  // probe 80 points above.
  EXPECT_THAT(at(480, 400), IsRgb(0, 0, 0, 0));
}

}  // namespace
}  // namespace rendertest
