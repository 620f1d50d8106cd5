// The software renderer against SDL's software renderer on every screen of the contact
// sheet (tools/contact-sheet.sh plays the same scripts): each shot's frame is drawn by
// both from the same draw list. Nearest sampling at slightly different positions and
// edge rules move the borders of sprites by a pixel (SDL truncates where we take pixel
// centres), so the paths must agree within a tolerance: at most 2.5 % of the pixels differ
// by more than 24 in any channel, and the mean difference over all channels stays under
// 2 levels (on today's sheet: at most 1.8 % and 1.7).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/game/BenchWorld.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/SoftwareRenderBackend.h"
#include "engine/scene/Scene.h"

namespace rendertest {
namespace {

struct Sheet {
  const char* name;
  std::string script;  // text
  long seed;
  std::string file;  // where the script's include lines are found from
};

std::string source(const std::string& relative) { return std::string(MOX_SOURCE_DIR) + "/" + relative; }

std::vector<Sheet> sheets() {
  std::vector<Sheet> out;
  out.push_back({"shell", bench::readFile(source("tools/tour/shell.txt")), 1, source("tools/tour/shell.txt")});
  const char* buttons[] = {"Button_0", "Button_1", "Button_2", "Button_3", "Button_4",
                           "Button_5", "Button_6", "Button_7", "Button_8", "Button_9"};
  const char* classes[] = {"GamePlaySceneSecond",  "GamePlaySceneFirst",   "GamePlaySceneThird",
                           "GamePlaySceneSixth",   "GamePlaySceneSeventh", "GamePlaySceneMakeUp",
                           "GamePlaySceneDressUp", "GamePlaySceneEight",   "GamePlaySceneNinth",
                           "GamePlaySceneTenth"};
  static const char* starts[] = {"start1", "start2", "start3", "start4", "start5",
                                 "start6", "start7", "start8", "start9", "start10"};
  std::string tour = bench::readFile(source("tools/tour/level-start.txt"));
  for (int i = 0; i < 10; ++i) {
    std::string text = tour;
    for (std::size_t at; (at = text.find("@BUTTON@")) != std::string::npos;) text.replace(at, 8, buttons[i]);
    for (std::size_t at; (at = text.find("@CLASS@")) != std::string::npos;) text.replace(at, 7, classes[i]);
    out.push_back({starts[i], text, 1, source("tools/tour/level-start.txt")});
  }
  static const char* levels[] = {"level1", "office",  "finding", "spa",        "hair",
                                 "makeup", "dressup", "car",     "restaurant", "beach"};
  for (const char* level : levels) {
    std::string name = level;
    long seed = name == "makeup" || name == "dressup" || name == "beach" ? 6 : 1;
    std::string file = source("tests/scenarios/" + name + ".txt");
    out.push_back({level, bench::readFile(file), seed, file});
  }
  return out;
}

class SoftwareMatchesSdl : public ::testing::TestWithParam<Sheet> {};

TEST_P(SoftwareMatchesSdl, OnEveryShot) {
  const Sheet& sheet = GetParam();
  ASSERT_FALSE(sheet.script.empty()) << sheet.name;
  engine::setLogToStderr(false);
  std::string writable = bench::makeTempDir("compare");
  int shots = 0;
  {
    bench::BenchWorld world(writable, sheet.seed);
    engine::Engine& engine = world.engine();
    auto sdl = engine::SdlRenderBackend::createOffscreen(960, 640);
    auto ours = engine::SoftwareRenderBackend::create(960, 640, &engine.workers());
    ASSERT_TRUE(sdl && ours);
    auto onShot = [&](const std::string& shot) {
      engine::Director& director = engine.director();
      engine::Renderer& renderer = *engine.context().renderer;
      if (engine::Scene* scene = director.getDrawnScene())
        scene->visit(renderer, engine::AffineTransform::identity());
      const engine::DrawList& list = renderer.sortFrame();
      std::vector<std::uint8_t> a, b;
      int w = 0, h = 0;
      for (engine::RenderBackend* backend : {static_cast<engine::RenderBackend*>(sdl.get()),
                                             static_cast<engine::RenderBackend*>(ours.get())}) {
        backend->beginFrame({0, 0, 0, 255});
        backend->executeList(list);
        backend->overlay(director.getTransitionOverlay());
        backend->endFrame();
        ASSERT_TRUE(backend->readPixels(backend == sdl.get() ? a : b, w, h));
      }
      renderer.clearFrame();
      ASSERT_EQ(a.size(), b.size());
      std::size_t far = 0;
      double total = 0;
      for (std::size_t p = 0; p < a.size(); p += 4) {
        int worst = 0;
        for (int k = 0; k < 3; ++k) {
          int d = std::abs(int(a[p + k]) - int(b[p + k]));
          total += d;
          worst = std::max(worst, d);
        }
        if (worst > 24) ++far;
      }
      const double pixels = double(a.size() / 4);
      EXPECT_LE(double(far) / pixels, 0.025) << sheet.name << " " << shot;
      EXPECT_LE(total / (pixels * 3), 2.0) << sheet.name << " " << shot;
      if (const char* dump = std::getenv("MOX_COMPARE_DUMP"); dump && shot == dump) {
        // MOX_COMPARE_DUMP=SHOT writes both frames and their difference (x4) to /tmp.
        std::vector<std::uint8_t> diff(a.size(), 255);
        for (std::size_t p = 0; p < a.size(); ++p)
          if (p % 4 != 3) diff[p] = std::uint8_t(std::min(255, 4 * std::abs(int(a[p]) - int(b[p]))));
        EXPECT_TRUE(engine::writePng("/tmp/sdl-" + shot, a, w, h));
        EXPECT_TRUE(engine::writePng("/tmp/ours-" + shot, b, w, h));
        EXPECT_TRUE(engine::writePng("/tmp/diff-" + shot, diff, w, h));
      }
      ++shots;
    };
    std::string error;
    EXPECT_TRUE(world.play(sheet.script, sheet.file, onShot, error)) << error;
  }
  bench::removeTree(writable);
  EXPECT_GT(shots, 0);
}

INSTANTIATE_TEST_SUITE_P(ContactSheet, SoftwareMatchesSdl, ::testing::ValuesIn(sheets()),
                         [](const ::testing::TestParamInfo<Sheet>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace rendertest
