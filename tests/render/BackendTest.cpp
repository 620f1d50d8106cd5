// The SDL backend draws queued commands into real pixels of an offscreen frame.
#include <gmock/gmock.h>

#include <cmath>

#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

using engine::AffineTransform;
using engine::Color4B;
using engine::Rect;
using engine::Size;

constexpr Color4B kWhite{255, 255, 255, 255};

AffineTransform translate(float x, float y) { return {1, 0, 0, 1, x, y}; }

// Rotation by degrees clockwise, as nodes rotate.
AffineTransform rotateClockwise(float degrees) {
  float r = -degrees * float(M_PI) / 180.0f, c = std::cos(r), s = std::sin(r);
  return {c, s, -s, c, 0, 0};
}

using BackendTest = RenderFixture;

TEST_F(BackendTest, RotatedQuadLandsWhereItsTransformSays) {
  auto tex = solidTexture(4, 4, kWhite);
  // A 200x40 bar rotated 90 degrees clockwise about its origin at (480, 320) points down.
  AffineTransform t = rotateClockwise(90).concat(translate(480, 320));
  renderer.submitQuad(tex.get(), Rect(0, 0, 4, 4), Size(200, 40), t, kWhite, 0);
  drawFrame();
  EXPECT_THAT(at(500, 200), IsRgb(255, 255, 255, 0));  // below the origin, right of it
  EXPECT_THAT(at(500, 140), IsRgb(255, 255, 255, 0));
  EXPECT_THAT(at(560, 340), IsRgb(0, 0, 0, 0));  // where the unrotated bar would be
  EXPECT_THAT(at(460, 200), IsRgb(0, 0, 0, 0));  // left of the origin stays empty
  EXPECT_THAT(at(500, 100), IsRgb(0, 0, 0, 0));  // past the bar's far end
}

TEST_F(BackendTest, ExactFitStretchesAxesIndependently) {
  backend = engine::SdlRenderBackend::createOffscreen(300, 300);
  ASSERT_TRUE(backend);
  auto tex = solidTexture(1, 1, kWhite);
  // The right half of the design area covers the right half of a square frame.
  renderer.submitQuad(tex.get(), Rect(0, 0, 1, 1), Size(480, 640), translate(480, 0), kWhite, 0);
  drawFrame();
  ASSERT_EQ(width, 300);
  EXPECT_THAT(at(500, 320), IsRgb(255, 255, 255, 0));
  EXPECT_THAT(at(460, 320), IsRgb(0, 0, 0, 0));
  EXPECT_THAT(at(950, 630), IsRgb(255, 255, 255, 0));
}

TEST_F(BackendTest, TintAndOpacityComeFromVertexColours) {
  auto tex = solidTexture(2, 2, kWhite);
  renderer.submitQuad(tex.get(), Rect(0, 0, 2, 2), Size(100, 100), translate(100, 100), {255, 255, 255, 128},
                      0);
  renderer.submitQuad(tex.get(), Rect(0, 0, 2, 2), Size(100, 100), translate(300, 100), {255, 0, 0, 255}, 0);
  drawFrame();
  EXPECT_THAT(at(150, 150), IsRgb(128, 128, 128, 2));  // half over black
  EXPECT_THAT(at(350, 150), IsRgb(255, 0, 0, 0));
}

TEST_F(BackendTest, TextureRectangleSelectsTheSampledPixels) {
  // Left pixel red, right pixel green; the quad samples only the right one.
  auto tex = engine::RefPtr<engine::Texture>(
      engine::Texture::createWithPixels("pair", 2, 1, {255, 0, 0, 255, 0, 255, 0, 255}));
  renderer.submitQuad(tex.get(), Rect(1, 0, 1, 1), Size(200, 200), translate(100, 100), kWhite, 0);
  drawFrame();
  EXPECT_THAT(at(150, 150), IsRgb(0, 255, 0, 0));
  EXPECT_THAT(at(250, 250), IsRgb(0, 255, 0, 0));
}

TEST_F(BackendTest, HigherGlobalZDrawsAboveLaterCommands) {
  auto tex = solidTexture(1, 1, kWhite);
  renderer.submitQuad(tex.get(), Rect(0, 0, 1, 1), Size(100, 100), translate(100, 100), {255, 0, 0, 255}, 1);
  renderer.submitQuad(tex.get(), Rect(0, 0, 1, 1), Size(100, 100), translate(100, 100), {0, 0, 255, 255}, 0);
  renderer.submitQuad(tex.get(), Rect(0, 0, 1, 1), Size(100, 100), translate(300, 100), {0, 0, 255, 255}, 0);
  renderer.submitQuad(tex.get(), Rect(0, 0, 1, 1), Size(100, 100), translate(300, 100), {0, 255, 0, 255}, 0);
  drawFrame();
  EXPECT_THAT(at(150, 150), IsRgb(255, 0, 0, 0));  // global z 1 beats later submission
  EXPECT_THAT(at(350, 150), IsRgb(0, 255, 0, 0));  // equal z keeps submission order
}

TEST_F(BackendTest, AdditiveCommandsAddAndUntexturedOnesUseColourOnly) {
  auto tex = solidTexture(1, 1, kWhite);
  renderer.submitQuad(tex.get(), Rect(0, 0, 1, 1), Size(100, 100), translate(100, 100), {100, 0, 0, 255}, 0);
  engine::DrawCommand glow;
  glow.additive = true;
  for (engine::Vec2 p :
       {engine::Vec2(100, 100), {200, 100}, {100, 200}, {100, 200}, {200, 100}, {200, 200}}) {
    glow.vertices.push_back({p, {0, 0}, {100, 50, 0, 255}});
  }
  renderer.submit(glow);
  drawFrame();
  EXPECT_THAT(at(150, 150), IsRgb(200, 50, 0, 1));
}

TEST_F(BackendTest, OverlayCoversTheWholeFrame) {
  auto tex = solidTexture(1, 1, kWhite);
  renderer.submitQuad(tex.get(), Rect(0, 0, 1, 1), Size(960, 640), translate(0, 0), kWhite, 0);
  drawFrame({0, 0, 0, 255});
  EXPECT_THAT(at(10, 10), IsRgb(0, 0, 0, 0));
  EXPECT_THAT(at(950, 630), IsRgb(0, 0, 0, 0));
  renderer.submitQuad(tex.get(), Rect(0, 0, 1, 1), Size(960, 640), translate(0, 0), kWhite, 0);
  drawFrame({0, 0, 0, 0});
  EXPECT_THAT(at(480, 320), IsRgb(255, 255, 255, 0));
}

TEST_F(BackendTest, ReadPixelsNeedsADrawnFrameAndGivesItsSize) {
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  EXPECT_FALSE(backend->readPixels(rgba, w, h));
  drawFrame();
  EXPECT_EQ(width, kFrameW);
  EXPECT_EQ(height, kFrameH);
  EXPECT_EQ(pixels.size(), std::size_t(kFrameW) * kFrameH * 4);
  EXPECT_EQ(at(480, 320).a, 255);
}

TEST_F(BackendTest, TexturesOutliveTheBackendSafely) {
  auto tex = solidTexture(2, 2, kWhite);
  renderer.submitQuad(tex.get(), Rect(0, 0, 2, 2), Size(10, 10), translate(0, 0), kWhite, 0);
  drawFrame();
  ASSERT_NE(tex->getBackendHandle(), nullptr);
  backend.reset();  // frees the SDL textures with the renderer
  backend = engine::SdlRenderBackend::createOffscreen(kFrameW, kFrameH);
  renderer.submitQuad(tex.get(), Rect(0, 0, 2, 2), Size(100, 100), translate(100, 100), kWhite, 0);
  drawFrame();  // uploads again for the new renderer
  EXPECT_THAT(at(150, 150), IsRgb(255, 255, 255, 0));
}

// A layer squeezed by an absurd scale (a banner "height" of 2147483647 gave −3355442.25),
// non-finite corners and far-off triangles reach the backend: it draws nothing of them,
// does not crash, and still draws the sane quad of the same frame.
TEST_F(BackendTest, AbsurdOrNonFiniteGeometryDrawsNothingAndSaneGeometryStillDraws) {
  auto tex = solidTexture(4, 4, kWhite);
  const float nan = std::nanf(""), inf = INFINITY;
  const AffineTransform wrong[] = {
      {1, 0, 0, -3355442.25f, 0, 0},
      {1, 0, 0, -3355442.25f, 0, 640},
      {1e30f, 0, 0, 1e30f, -1e30f, -1e30f},
      {1, 0, 0, 1, nan, 0},
      {1, 0, 0, inf, 0, 0},
      {1, 0, 0, 1, 5000, 5000},
      {1, 0, 0, 1, -3e9f, 100},
  };
  for (const AffineTransform& t : wrong) {
    renderer.submitQuad(tex.get(), Rect(0, 0, 4, 4), Size(960, 640), t, kWhite, 0);
    renderer.submitQuad(nullptr, Rect(0, 0, 4, 4), Size(960, 640), t, kWhite, 0);
    engine::Renderer additive;  // particles: additive, drawn a triangle at a time
    additive.submitQuad(tex.get(), Rect(0, 0, 4, 4), Size(960, 640), t, kWhite, 0);
    for (engine::DrawCommand c : additive.takeSorted()) {
      c.additive = true;
      renderer.submit(std::move(c));
    }
  }
  // The car level's mirror panel under that scale, as it reached SDL and crashed it.
  renderer.submitQuad(tex.get(), Rect(0, 0, 4, 4), Size(600, 1744829998), translate(280, 640 - 1912602750.0f),
                      kWhite, 0);
  renderer.submitQuad(tex.get(), Rect(0, 0, 4, 4), Size(100, 100), translate(100, 100), {255, 0, 0, 255}, 0);
  backend = engine::SdlRenderBackend::createOffscreen(960, 640);
  drawFrame();
  EXPECT_THAT(at(150, 150), IsRgb(255, 0, 0, 0));
  EXPECT_THAT(at(600, 400), IsRgb(0, 0, 0, 0)) << "nothing of the absurd quads is drawn";
  EXPECT_THAT(at(50, 600), IsRgb(0, 0, 0, 0));
}

}  // namespace
}  // namespace rendertest
