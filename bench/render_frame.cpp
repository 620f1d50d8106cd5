// One busy frame (400 sprites, rotated and scaled, half translucent, 960x640) drawn
// through Renderer + SdlRenderBackend, next to the same quads drawn with raw SDL calls
// on an identical offscreen renderer. Prints the ratio of the two at the end.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/Texture.h"

namespace {

constexpr int kSprites = 400;
constexpr int kTexSize = 64;

struct Quad {
  engine::AffineTransform transform;  // node to world
  engine::Color4B color;
};

std::vector<Quad> makeScene() {
  std::vector<Quad> quads;
  for (int i = 0; i < kSprites; ++i) {
    // 37 shares no factor with 360, so no angle repeats within the 400 sprites: sprite 10 gets 370
    // % 360 = 10 degrees. Nothing here is random, so both benchmarks draw the same scene.
    float angle = float(i * 37 % 360) * float(M_PI) / 180.0f;
    // Seven sizes from 0.5 to 2.0 in steps of 0.25.
    float scale = 0.5f + float(i % 7) * 0.25f;
    float c = std::cos(angle) * scale, s = std::sin(angle) * scale;
    float x = float(i * 73 % 960), y = float(i * 131 % 640);
    // Rotate and scale about the sprite's centre (anchor 0.5, 0.5), then place it.
    float h = kTexSize / 2.0f;
    // The last two values move the scaled and rotated centre (h, h) onto (x, y). Sprite 0 has
    // angle 0 and scale 0.5, so c = 0.5, s = 0 and both offsets are 0 - 16 = -16.
    engine::AffineTransform t{c, -s, s, c, x - (c * h + s * h), y - (-s * h + c * h)};
    std::uint8_t alpha = i % 2 ? 128 : 255;
    // Green runs from 128 to 255 and then wraps to 128, so it always fits the byte.
    quads.push_back({t, {255, std::uint8_t(128 + i % 128), 255, alpha}});
  }
  return quads;
}

engine::Texture* makeTexture() {
  std::vector<std::uint8_t> rgba(kTexSize * kTexSize * 4);
  for (int y = 0; y < kTexSize; ++y) {
    for (int x = 0; x < kTexSize; ++x) {
      std::uint8_t* p = &rgba[std::size_t(y * kTexSize + x) * 4];
      // The largest value is 63 * 4 = 252, so the gradient does not wrap.
      p[0] = std::uint8_t(x * 4);
      p[1] = std::uint8_t(y * 4);
      p[2] = 200;
      // The texture is opaque, so translucency comes from the quad's alpha alone.
      p[3] = 255;
    }
  }
  return engine::Texture::createWithPixels("bench", kTexSize, kTexSize, std::move(rgba));
}

// Setup stays outside the timed loop; an iteration covers submitting the quads, taking the sorted
// commands and executing them. The pool is declared first and so outlives the other locals.
void BM_FrameThroughOurRenderer(benchmark::State& state) {
  engine::AutoreleasePool pool;
  auto backend = engine::SdlRenderBackend::createOffscreen(960, 640);
  engine::RefPtr<engine::Texture> texture(makeTexture());
  std::vector<Quad> scene = makeScene();
  engine::Renderer renderer;
  for (auto _ : state) {
    for (const Quad& q : scene) {
      renderer.submitQuad(texture.get(), engine::Rect(0, 0, kTexSize, kTexSize),
                          engine::Size(kTexSize, kTexSize), q.transform, q.color, 0);
    }
    backend->beginFrame({0, 0, 0, 255});
    for (const auto& command : renderer.takeSorted()) backend->execute(command);
    backend->endFrame();
  }
  // Counts sprites, not frames, so the reported rate is sprites per second.
  state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_FrameWithRawSdl(benchmark::State& state) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  engine::AutoreleasePool pool;
  engine::RefPtr<engine::Texture> source(makeTexture());
  // RGBA32 names the byte order in memory, which matches the R, G, B, A bytes makeTexture()
  // writes, whatever the machine's endianness.
  SDL_Texture* texture =
      SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kTexSize, kTexSize);
  SDL_UpdateTexture(texture, nullptr, source->getPixels().data(), kTexSize * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  std::vector<Quad> scene = makeScene();
  for (auto _ : state) {
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    for (const Quad& q : scene) {
      const float corners[4][2] = {{0, 0}, {kTexSize, 0}, {0, kTexSize}, {kTexSize, kTexSize}};
      // World y points up while texture v points down, so the bottom corners take v = 1.
      const float uvs[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
      SDL_Vertex v[4];
      for (int k = 0; k < 4; ++k) {
        engine::Vec2 p = q.transform.apply({corners[k][0], corners[k][1]});
        // Flips y for SDL, whose origin is at the top: world y 0 lands on 640 and 640 on 0.
        v[k].position = {p.x, 640.0f - p.y};
        v[k].color = {q.color.r, q.color.g, q.color.b, q.color.a};
        v[k].tex_coord = {uvs[k][0], uvs[k][1]};
      }
      // Two triangles sharing the diagonal from v[1] to v[2]; with no index array, the shared
      // corners are repeated.
      SDL_Vertex tri[6] = {v[0], v[1], v[2], v[2], v[1], v[3]};
      SDL_RenderGeometry(sdl, texture, tri, 6, nullptr, 0);
    }
    // SDL may queue draw calls. Flushing makes the queued work run inside the iteration that is
    // being timed.
    SDL_RenderFlush(sdl);
  }
  state.SetItemsProcessed(state.iterations() * kSprites);
  // Destroying the renderer also frees its texture. The surface goes last because the renderer
  // draws into it.
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}

BENCHMARK(BM_FrameThroughOurRenderer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithRawSdl)->Unit(benchmark::kMillisecond);

// Keeps each run's time per frame so main can print the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // A later run with the same name replaces the earlier time. Both benchmarks use milliseconds, so
  // the times can be divided directly.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto ours = reporter.times.find("BM_FrameThroughOurRenderer");
  auto raw = reporter.times.find("BM_FrameWithRawSdl");
  // A command-line filter can leave out either benchmark; then no ratio is printed. Times of 6 ms
  // and 5 ms would print 1.200.
  if (ours != reporter.times.end() && raw != reporter.times.end() && raw->second > 0) {
    std::printf("render_frame: our renderer / raw SDL = %.3f\n", ours->second / raw->second);
  }
  return 0;
}
