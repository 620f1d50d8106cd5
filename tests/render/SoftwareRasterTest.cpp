// The software renderer's own rules: coverage by pixel centres (shared edges drawn once),
// nearest sampling, tint and opacity, the two blend modes, bands that give the same frame
// with any number of threads, and geometry that cannot be drawn sanely drawn not at all.
#include <gmock/gmock.h>

#include <cmath>

#include "engine/core/WorkerPool.h"
#include "engine/render/SoftwareRenderBackend.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

using engine::Color4B;
using engine::Vertex;

class SoftwareRasterTest : public ::testing::Test {
 protected:
  // A 96x64 frame for the 960x640 design area: a pixel is 10 design points.
  std::vector<std::uint8_t> draw(const std::vector<engine::DrawCommand>& commands,
                                 engine::WorkerPool* workers = nullptr, Color4B overlay = {0, 0, 0, 0}) {
    auto backend = engine::SoftwareRenderBackend::create(96, 64, workers);
    EXPECT_TRUE(backend);
    backend->beginFrame({0, 0, 0, 255});
    for (const auto& c : commands) backend->execute(c);
    backend->overlay(overlay);
    backend->endFrame();
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(backend->readPixels(rgba, w, h));
    EXPECT_EQ(w, 96);
    EXPECT_EQ(h, 64);
    return rgba;
  }
  static Pixel at(const std::vector<std::uint8_t>& rgba, int x, int yFromTop) {
    const std::uint8_t* p = &rgba[(std::size_t(yFromTop) * 96 + std::size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // A quad of two triangles over design rectangle (x0, y0)-(x1, y1), as sprites submit it.
  static engine::DrawCommand quad(float x0, float y0, float x1, float y1, Color4B color,
                                  const engine::Texture* texture = nullptr, bool additive = false) {
    engine::DrawCommand c;
    c.texture = texture;
    c.additive = additive;
    Vertex bl{{x0, y0}, {0, 1}, color}, br{{x1, y0}, {1, 1}, color}, tl{{x0, y1}, {0, 0}, color},
        tr{{x1, y1}, {1, 0}, color};
    c.vertices = {bl, br, tl, tl, br, tr};
    return c;
  }
  engine::AutoreleasePool pool;
};

TEST_F(SoftwareRasterTest, TrianglesSharingAnEdgeCoverEachPixelOnce) {
  // Additive quads at one level: a pixel drawn twice would read 2, a gap 0. A rotated
  // quad too, so the shared diagonal runs at an angle.
  engine::DrawCommand straight = quad(100, 100, 400, 300, {1, 1, 1, 255}, nullptr, true);
  engine::DrawCommand turned;
  turned.additive = true;
  const Color4B one{1, 1, 1, 255};
  Vertex a{{600, 100}, {0, 0}, one}, b{{900, 220}, {0, 0}, one}, c{{480, 400}, {0, 0}, one},
      d{{780, 520}, {0, 0}, one};
  turned.vertices = {a, b, c, c, b, d};
  auto rgba = draw({straight, turned});
  int covered = 0;
  for (std::size_t p = 0; p < rgba.size(); p += 4) {
    EXPECT_LE(rgba[p], 1) << "pixel " << p / 4 << " drawn twice";
    covered += rgba[p];
  }
  // The straight quad covers exactly 30 x 20 pixels; the turned one about its area.
  const double turnedArea = std::fabs((300.0 * 300 - 120.0 * -120)) / 100;  // |b-a x c-a| in pixels
  EXPECT_NEAR(covered, 30 * 20 + turnedArea, 6);
}

TEST_F(SoftwareRasterTest, SamplesNearestWithTintOpacityAndBothBlends) {
  // A 2x1 texture: left texel red, right texel half-transparent white.
  std::vector<std::uint8_t> texels = {255, 0, 0, 255, 255, 255, 255, 128};
  engine::RefPtr<engine::Texture> tex(engine::Texture::createWithPixels("t", 2, 1, texels));
  auto base = quad(0, 0, 960, 640, {0, 0, 200, 255});
  auto sprite = quad(0, 0, 960, 640, {255, 255, 255, 255}, tex.get());
  auto tinted = quad(0, 0, 960, 640, {128, 255, 255, 128}, tex.get());
  auto glow = quad(0, 0, 960, 640, {255, 255, 255, 255}, tex.get(), true);

  auto plain = draw({base, sprite});
  EXPECT_THAT(at(plain, 10, 30), IsRgb(255, 0, 0, 0));      // opaque texel replaces
  EXPECT_THAT(at(plain, 80, 30), IsRgb(128, 128, 228, 1));  // white at 128 over blue 200

  auto faded = draw({base, tinted});
  // Red tinted to 128 at opacity 128: 128 * 128/255 + 0, over the blue.
  EXPECT_THAT(at(faded, 10, 30), IsRgb(64, 0, 100, 1));

  auto added = draw({base, glow});
  EXPECT_THAT(at(added, 10, 30), IsRgb(255, 0, 200, 0));
  EXPECT_THAT(at(added, 80, 30), IsRgb(128, 128, 255, 1));  // blue saturates

  auto dimmed = draw({sprite}, nullptr, {0, 0, 0, 128});
  EXPECT_THAT(at(dimmed, 10, 30), IsRgb(127, 0, 0, 1));
}

TEST_F(SoftwareRasterTest, BandsOnWorkersGiveTheSameFrame) {
  std::vector<engine::DrawCommand> scene;
  for (int i = 0; i < 40; ++i) {
    engine::DrawCommand c =
        quad(float(i * 23 % 900), float(i * 37 % 600), float(i * 23 % 900 + 90), float(i * 37 % 600 + 70),
             {std::uint8_t(i * 6), 90, std::uint8_t(250 - i * 5), 150}, nullptr, i % 5 == 0);
    for (Vertex& v : c.vertices) v.position.x += v.position.y * 0.3f;  // sheared
    scene.push_back(c);
  }
  engine::WorkerPool workers(4);
  EXPECT_TRUE(draw(scene) == draw(scene, &workers));
}

TEST_F(SoftwareRasterTest, AbsurdGeometryDrawsNothing) {
  auto nan = quad(0, 0, 960, 640, {255, 0, 0, 255});
  nan.vertices[0].position.x = NAN;
  auto huge = quad(-3e9f, -3e9f, 3e9f, 3e9f, {0, 255, 0, 255});
  engine::DrawCommand sliver = quad(10, 10, 10, 600, {0, 0, 255, 255});  // no area
  auto rgba = draw({nan, huge, sliver});
  // The NaN quad's other triangle is sane and drawn; nothing else is.
  int lit = 0;
  for (std::size_t p = 0; p < rgba.size(); p += 4) lit += rgba[p + 1] > 0 || rgba[p + 2] > 0;
  EXPECT_EQ(lit, 0);
}

}  // namespace
}  // namespace rendertest
