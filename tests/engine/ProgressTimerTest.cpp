/*
 * Sets up a progress timer over a 100 x 10 texture and checks how much of it is filled, through
 * the bar rectangle and through the vertices it draws. The first test sets percentages by hand.
 * The second lets an action raise the percentage while frames pass, draws the tree into a
 * renderer, then turns the same timer radial.
 */
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ProgressTimer.h"
#include "tests/engine/NodeTestFixture.h"

namespace enginetest {
namespace {

using namespace engine;

class Progress : public NodeWorld {};

TEST_F(Progress, BarFillsFromItsMidpointAlongTheChangeRate) {
  addTexture("bar.png", 100, 10);
  ProgressTimer* bar = ProgressTimer::create(Sprite::create("bar.png"));
  bar->setType(ProgressTimer::Type::Bar);
  bar->setMidpoint(Vec2(0, 0.5f));
  bar->setBarChangeRate(Vec2(1, 0));
  EXPECT_EQ(bar->getContentSize(), Size(100, 10));
  struct Case {
    float percent;
    Rect rect;
  };
  // The rectangle is in fractions of the sprite. The change rate (1, 0) lets only the width follow
  // the percentage, so 40 gives 0.4 x 1, and 150 counts as 100.
  for (Case c : {Case{0, Rect(0, 0, 0, 1)}, Case{40, Rect(0, 0, 0.4f, 1)}, Case{100, Rect(0, 0, 1, 1)},
                 Case{150, Rect(0, 0, 1, 1)}}) {
    bar->setPercentage(c.percent);
    Rect r = bar->getBarRect();
    EXPECT_NEAR(r.getMinX(), c.rect.getMinX(), 1e-5) << c.percent;
    EXPECT_NEAR(r.size.width, c.rect.size.width, 1e-5) << c.percent;
    EXPECT_NEAR(r.size.height, 1, 1e-5) << c.percent;
  }
  bar->setMidpoint(Vec2(0.5f, 0.5f));
  bar->setPercentage(50);
  EXPECT_NEAR(bar->getBarRect().getMinX(), 0.25f, 1e-5);  // grows both ways from the centre
}

TEST_F(Progress, ProgressToFillsOverItsDurationAndDrawsTheFilledPart) {
  addTexture("bar.png", 100, 10);
  ProgressTimer* bar = ProgressTimer::create(Sprite::create("bar.png"));
  bar->setType(ProgressTimer::Type::Bar);
  bar->setMidpoint(Vec2(0, 0.5f));
  bar->setBarChangeRate(Vec2(1, 0));
  // With the anchor in the corner, vertex x runs from 0 to 100 and equals the filled percentage.
  bar->setAnchorPoint(Vec2(0, 0));
  root()->addChild(bar);
  bar->runAction(ProgressTo::create(2, 100));
  frames(30);
  EXPECT_NEAR(bar->getPercentage(), 50, 1e-2);
  Renderer r;
  root()->visit(r, AffineTransform::identity());
  auto cmds = r.takeSorted();
  ASSERT_EQ(cmds.size(), 1u);
  float maxX = 0;
  for (const Vertex& v : cmds[0].vertices) maxX = std::max(maxX, v.position.x);
  EXPECT_NEAR(maxX, 50, 1e-2);
  frames(30);
  EXPECT_FLOAT_EQ(bar->getPercentage(), 100);

  bar->setType(ProgressTimer::Type::Radial);
  bar->setMidpoint(Vec2(0.5f, 0.5f));
  bar->setPercentage(25);
  root()->visit(r, AffineTransform::identity());
  cmds = r.takeSorted();
  ASSERT_EQ(cmds.size(), 1u);
  for (const Vertex& v : cmds[0].vertices) EXPECT_GE(v.position.x, 50 - 1e-3);  // the right-hand quarter
}

}  // namespace
}  // namespace enginetest
