// The frame's draws share one vertex buffer: sorted stably by global z, empty draws
// dropped, the buffer's memory reused from frame to frame, and the list drawn in one go
// gives the same pixels as the same draws fed one by one.
#include <gmock/gmock.h>

#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

using engine::AffineTransform;
using engine::Rect;
using engine::Size;

AffineTransform at(float x, float y) { return AffineTransform{1, 0, 0, 1, x, y}; }

// A busy little frame: quads at three depths, an empty draw, a fan of triangles.
void submitScene(engine::Renderer& r, const engine::Texture* tex) {
  for (int i = 0; i < 30; ++i) {
    float z = float(i % 3) - 1;  // -1, 0, 1 interleaved
    r.submitQuad(tex, Rect(0, 0, 2, 2), Size(60, 40), at(float(i * 29 % 900), float(i * 53 % 600)),
                 {std::uint8_t(80 + i * 5), std::uint8_t(255 - i * 7), 90, std::uint8_t(i % 2 ? 160 : 255)},
                 z);
  }
  r.beginDraw(tex, 5, false);  // nothing pushed: dropped
  std::vector<engine::Vertex>& out = r.beginDraw(nullptr, 0, true);
  for (int i = 0; i < 4; ++i) {
    out.push_back({{480, 320}, {0, 0}, {40, 40, 200, 255}});
    out.push_back({{480.0f + 200 * float(i % 2), 320.0f + 150 * float(i / 2)}, {0, 0}, {40, 40, 200, 255}});
    out.push_back({{500.0f + 200 * float(i % 2), 200.0f + 150 * float(i / 2)}, {0, 0}, {40, 40, 200, 255}});
  }
}

class DrawListTest : public RenderFixture {};

TEST_F(DrawListTest, DrawsSortStablyByDepthAndEmptyOnesAreDropped) {
  auto tex = solidTexture(2, 2, {255, 255, 255, 255});
  submitScene(renderer, tex.get());
  const engine::DrawList& list = renderer.sortFrame();
  ASSERT_EQ(list.items.size(), 31u);
  float lastZ = -10;
  std::uint32_t lastFirst = 0;
  for (const engine::DrawItem& item : list.items) {
    ASSERT_GE(item.globalZ, lastZ);
    if (item.globalZ == lastZ) {
      EXPECT_GT(item.first, lastFirst);  // visit order within a depth
    }
    lastZ = item.globalZ;
    lastFirst = item.first;
    EXPECT_EQ(item.count % 3, 0u);
  }
  EXPECT_EQ(list.vertices.size(), 30u * 6 + 12);
}

TEST_F(DrawListTest, TheNextFrameReusesTheBuffer) {
  auto tex = solidTexture(2, 2, {255, 255, 255, 255});
  submitScene(renderer, tex.get());
  const engine::Vertex* first = renderer.sortFrame().vertices.data();
  renderer.clearFrame();
  submitScene(renderer, tex.get());
  EXPECT_EQ(renderer.sortFrame().vertices.data(), first);
}

TEST_F(DrawListTest, TheListDrawnAtOnceMatchesTheDrawsOneByOne) {
  auto tex = solidTexture(2, 2, {255, 255, 255, 255});
  submitScene(renderer, tex.get());
  drawFrame();  // one by one, through takeSorted and execute
  std::vector<std::uint8_t> oneByOne = pixels;

  submitScene(renderer, tex.get());
  backend->beginFrame({0, 0, 0, 255});
  backend->executeList(renderer.sortFrame());
  renderer.clearFrame();
  backend->endFrame();
  ASSERT_TRUE(backend->readPixels(pixels, width, height));
  EXPECT_TRUE(pixels == oneByOne);
}

}  // namespace
}  // namespace rendertest
