#pragma once
// An offscreen frame to draw into and read back, plus solid test textures.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/Texture.h"

namespace rendertest {

struct Pixel {
  int r, g, b, a;
};

inline engine::RefPtr<engine::Texture> solidTexture(int w, int h, engine::Color4B c) {
  std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = c.r;
    rgba[i + 1] = c.g;
    rgba[i + 2] = c.b;
    rgba[i + 3] = c.a;
  }
  return engine::RefPtr<engine::Texture>(engine::Texture::createWithPixels("solid", w, h, std::move(rgba)));
}

class RenderFixture : public ::testing::Test {
 protected:
  // The design area 960x640 drawn into a 480x320 frame: one pixel is two design points.
  static constexpr int kFrameW = 480, kFrameH = 320;

  void SetUp() override {
    backend = engine::SdlRenderBackend::createOffscreen(kFrameW, kFrameH);
    ASSERT_TRUE(backend);
  }

  // Draws the queued commands over a black frame and reads the frame back.
  void drawFrame(engine::Color4B overlay = {0, 0, 0, 0}) {
    backend->beginFrame({0, 0, 0, 255});
    for (const auto& command : renderer.takeSorted()) backend->execute(command);
    backend->overlay(overlay);
    backend->endFrame();
    ASSERT_TRUE(backend->readPixels(pixels, width, height));
  }

  // The pixel under a design point (y up).
  Pixel at(float designX, float designY) const {
    int x = int(designX * width / 960.0f), y = int((640.0f - designY) * height / 640.0f);
    if (x >= width) x = width - 1;
    if (y >= height) y = height - 1;
    const std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }

  engine::AutoreleasePool pool;
  engine::Renderer renderer;
  std::unique_ptr<engine::SdlRenderBackend> backend;
  std::vector<std::uint8_t> pixels;
  int width = 0, height = 0;
};

MATCHER_P4(IsRgb, r, g, b, tolerance, "") {
  return std::abs(arg.r - r) <= tolerance && std::abs(arg.g - g) <= tolerance &&
         std::abs(arg.b - b) <= tolerance;
}

}  // namespace rendertest
