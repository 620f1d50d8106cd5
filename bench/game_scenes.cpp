// The game's own scenes, measured as a player and a test run see them. Per level:
//   build      the frame in which the level scene is built (the tap's release on the map)
//   tap→frame  from the tap on the level's button to the end of the first drawn frame
//              that shows the level (the frames of the fade in between run undrawn)
//   busiest    the slowest of the scenario's shot frames drawn in software: ours, the
//              same triangles through raw SDL, the ratio, and pixman's affine compositing
//              of the same quads (a speed figure: pixman cannot tint)
//   capture    a frame that captures the screen to a PNG: draw + capture, main thread;
//              beside it the PNG compression and write that a worker does off the frame
// then the story (every level scenario chained, no drawing: simulated seconds per wall
// second, peak resident memory of the process that ran it) and the synthetic frame of
// 400 rotated sprites. Figures are medians over several runs with [min–max].
// and the PNG decoders on every image of the asset set (SDL_image with libpng, libspng,
// our decoder with libdeflate, which is the engine's).
//   bench_game_scenes [--runs N] [--workers N] [--chained]
//       the table (--workers 0: no worker threads; --chained: the story as the level
//       scenarios one after the other, each in a fresh world, instead of story.txt)
//   bench_game_scenes --story [L]                one story run of L loops (default 1)
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/game/BenchWorld.h"
#include "bench/game/PixmanReplay.h"
#include "bench/game/RawSdlReplay.h"
#include "bench/game/Stats.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryTuning.h"
#include "engine/core/Ref.h"
#include "engine/core/Trace.h"
#include "engine/core/WorkerPool.h"
#include "engine/director/Director.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRenderBackend.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/ScreenCapture.h"
#include "hosts/desktop/ScriptPlayer.h"

namespace {

using bench::Stats;

struct Level {
  int number;
  const char* button;     // on the level map
  const char* className;  // the level's layer class
  const char* scenario;   // tests/scenarios/<name>.txt
  long seed;              // as the scenario's test runs it
};

const Level kLevels[] = {
    {1, "Button_0", "GamePlaySceneSecond", "level1", 1},
    {2, "Button_1", "GamePlaySceneFirst", "office", 1},
    {3, "Button_2", "GamePlaySceneThird", "finding", 1},
    {4, "Button_3", "GamePlaySceneSixth", "spa", 1},
    {5, "Button_4", "GamePlaySceneSeventh", "hair", 1},
    {6, "Button_5", "GamePlaySceneMakeUp", "makeup", 6},
    {7, "Button_6", "GamePlaySceneDressUp", "dressup", 6},
    {8, "Button_7", "GamePlaySceneEight", "car", 1},
    {9, "Button_8", "GamePlaySceneNinth", "restaurant", 1},
    {10, "Button_9", "GamePlaySceneTenth", "beach", 6},
};

int gWorkers = -1;  // --workers: the engine's worker threads, passed on to the story runs
constexpr int kDrawRepeats = 7;
constexpr int kCaptureRepeats = 3;

std::string source(const std::string& relative) { return std::string(MOX_SOURCE_DIR) + "/" + relative; }

void die(const std::string& what) {
  std::fprintf(stderr, "bench_game_scenes: %s\n", what.c_str());
  std::exit(1);
}

// ---- build and tap → first frame

struct StartTimes {
  double build = 0, tapToFrame = 0;
};

StartTimes measureStart(const Level& level) {
  std::string writable = bench::makeTempDir("start");
  StartTimes times;
  {
    bench::BenchWorld world(writable, level.seed);
    std::string tour = bench::readFile(source("tools/tour/level-start.txt"));
    std::string upToTap = tour.substr(0, tour.find("tap @BUTTON@"));
    std::string error;
    if (!world.play(upToTap, "level-start.txt", nullptr, error)) die(error);

    engine::Engine& engine = world.engine();
    bool built = false;
    int listener = engine.trace().addListener([&](std::string_view kind, const std::string& line) {
      if (kind == "scene" && line.find(level.className) != std::string::npos) built = true;
    });
    auto tapStart = std::chrono::steady_clock::now();
    std::string tap = std::string("down ") + level.button + "\nup\n";
    desktop::Script script;
    if (!desktop::parseScript(tap, "tap", script, error)) die(error);
    for (const desktop::Command& command : script.commands) {
      auto frameStart = std::chrono::steady_clock::now();
      if (world.player().play(script, command, error) == desktop::ScriptPlayer::Outcome::Failed) die(error);
      if (built && times.build == 0) times.build = bench::msSince(frameStart);
    }
    if (!built) die(std::string("the tap on ") + level.button + " built no " + level.className);
    engine::Director& director = engine.director();
    for (int frames = 0; director.getDrawnScene() != director.getRunningScene(); ++frames) {
      if (frames > 60 || !world.player().frame()) die("the level never showed");
    }
    director.drawFrame();
    times.tapToFrame = bench::msSince(tapStart);
    engine.trace().removeListener(listener);
  }
  bench::removeTree(writable);
  return times;
}

// ---- the scenario's shot frames

struct FrameTimes {
  std::string shot;
  Stats ours, raw, pixman, capture, write;
  std::size_t commands = 0;
};

// Draws the current frame repeatedly through our renderer and through raw SDL, and a few
// frames that also capture the screen.
FrameTimes measureFrame(bench::BenchWorld& world, const std::string& shot, const std::string& capturePath) {
  engine::Engine& engine = world.engine();
  engine::Director& director = engine.director();
  engine::Context& context = engine.context();
  FrameTimes out;
  out.shot = shot;

  std::vector<double> ours, raw, capture;
  for (int i = 0; i < kDrawRepeats; ++i) ours.push_back(bench::timeMs([&] { director.drawFrame(); }));

  std::vector<engine::DrawCommand> commands;
  if (engine::Scene* scene = director.getDrawnScene()) {
    engine::RefPtr<engine::Scene> keep(scene);
    scene->visit(*context.renderer, engine::AffineTransform::identity());
    commands = context.renderer->takeSorted();
  }
  out.commands = commands.size();
  engine::Size frame = engine.options().frameSize;
  bench::RawSdlReplay replay(int(frame.width), int(frame.height), director.getWinSize());
  replay.prepare(commands);
  engine::Color4B overlay = director.getTransitionOverlay();
  for (int i = 0; i < kDrawRepeats; ++i)
    raw.push_back(bench::timeMs([&] { replay.draw(commands, overlay); }));
  bench::PixmanReplay pixman(int(frame.width), int(frame.height), director.getWinSize());
  pixman.prepare(commands);
  std::vector<double> pix;
  for (int i = 0; i < kDrawRepeats; ++i)
    pix.push_back(bench::timeMs([&] { pixman.draw(commands, overlay); }));
  out.pixman = bench::statsOf(pix);

  for (int i = 0; i < kCaptureRepeats; ++i) {
    context.capture->captureScreen(nullptr, capturePath);
    capture.push_back(bench::timeMs([&] {
      director.drawFrame();
      context.capture->afterFrameDrawn(*context.renderBackend);
    }));
  }
  // The captures report now, so that no `until capture` of the script mistakes them for
  // the game's own.
  engine.mainQueue().runPending();

  // What the worker then does off the frame (the next frame waits for it only when it has
  // not finished within the frame's interval, as headless runs as fast as it can).
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  std::vector<double> write;
  if (context.renderBackend->readPixels(rgba, w, h)) {
    for (int i = 0; i < kCaptureRepeats; ++i)
      write.push_back(bench::timeMs([&] {
        if (!engine::writePng(capturePath, rgba, w, h)) die("cannot write " + capturePath);
      }));
  }
  out.ours = bench::statsOf(ours);
  out.raw = bench::statsOf(raw);
  out.capture = bench::statsOf(capture);
  out.write = bench::statsOf(write);
  return out;
}

// Plays a script and measures each of its shot frames; returns the busiest (by our draw).
FrameTimes measureBusiest(const std::string& scriptPath, long seed) {
  std::string writable = bench::makeTempDir("scenes");
  FrameTimes busiest;
  {
    bench::BenchWorld world(writable, seed);
    std::string error;
    auto onShot = [&](const std::string& shot) {
      FrameTimes t = measureFrame(world, shot, writable + "bench-capture.png");
      if (busiest.ours.empty || t.ours.median > busiest.ours.median) busiest = t;
    };
    if (!world.play(bench::readFile(scriptPath), scriptPath, onShot, error)) die(error);
  }
  bench::removeTree(writable);
  return busiest;
}

// ---- the story: every level scenario in order, no drawing

bool gChained = false;  // --chained: the level scenarios one after the other, each in a fresh world

std::vector<std::pair<std::string, long>> storyScripts() {
  std::string story = source("tests/scenarios/story.txt");
  if (!gChained && !bench::readFile(story).empty()) return {{story, 1}};
  std::vector<std::pair<std::string, long>> scripts;
  for (const Level& level : kLevels)
    scripts.push_back({source("tests/scenarios/") + level.scenario + ".txt", level.seed});
  return scripts;
}

// Resident memory now, from /proc (0 where there is none).
long currentRssKb() {
  long pages = 0, resident = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(statm);
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long peakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int runStory(int loops) {
  std::printf("story: %ld kB resident before the first loop\n", currentRssKb());
  for (int loop = 1; loop <= loops; ++loop) {
    double simulated = 0, wallMs = 0;
    for (const auto& [path, seed] : storyScripts()) {
      std::string writable = bench::makeTempDir("story");
      wallMs += bench::timeMs([&] {
        bench::BenchWorld world(writable, seed);
        std::string error;
        if (!world.play(bench::readFile(path), path, nullptr, error)) die(error);
        simulated += world.engine().now();
      });
      bench::removeTree(writable);
    }
    std::printf("story loop %d: %.1f simulated s in %.3f wall s, peak RSS %ld kB (%ld kB after the loop)\n",
                loop, simulated, wallMs / 1000, peakRssKb(), currentRssKb());
    std::fflush(stdout);
  }
  return 0;
}

struct StoryTimes {
  Stats rate, rssMb;
};

// Each story run is a process of its own, so its peak memory is the story's alone.
StoryTimes measureStory(const char* self, int runs) {
  std::vector<double> rates, rss;
  for (int i = 0; i < runs; ++i) {
    std::string command = std::string(self) + " --workers " + std::to_string(gWorkers) +
                          (gChained ? " --chained" : "") + " --story 1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) die("cannot start the story run");
    double simulated = 0, wall = 0;
    long kb = 0;
    int loop = 0;
    char line[256];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, pipe))
      found = std::sscanf(line, "story loop %d: %lf simulated s in %lf wall s, peak RSS %ld kB", &loop,
                          &simulated, &wall, &kb) == 4;
    if (!found) die("the story run printed nothing");
    if (pclose(pipe) != 0) die("the story run failed");
    rates.push_back(simulated / wall);
    rss.push_back(double(kb) / 1024);
  }
  return {bench::statsOf(rates), bench::statsOf(rss)};
}

// ---- the synthetic frame: 400 rotated, scaled, half translucent sprites

constexpr int kSprites = 400;
constexpr int kTexSize = 64;

engine::Texture* makeSpriteTexture() {
  std::vector<std::uint8_t> rgba(kTexSize * kTexSize * 4);
  for (int y = 0; y < kTexSize; ++y) {
    for (int x = 0; x < kTexSize; ++x) {
      std::uint8_t* p = &rgba[std::size_t(y * kTexSize + x) * 4];
      p[0] = std::uint8_t(x * 4);
      p[1] = std::uint8_t(y * 4);
      p[2] = 200;
      p[3] = 255;
    }
  }
  return engine::Texture::createWithPixels("bench", kTexSize, kTexSize, std::move(rgba));
}

void submitSprites(engine::Renderer& renderer, const engine::Texture* texture) {
  for (int i = 0; i < kSprites; ++i) {
    float angle = float(i * 37 % 360) * float(M_PI) / 180.0f;
    float scale = 0.5f + float(i % 7) * 0.25f;
    float c = std::cos(angle) * scale, s = std::sin(angle) * scale;
    float x = float(i * 73 % 960), y = float(i * 131 % 640);
    float h = kTexSize / 2.0f;  // rotate and scale about the sprite's centre
    engine::AffineTransform t{c, -s, s, c, x - (c * h + s * h), y - (-s * h + c * h)};
    std::uint8_t alpha = i % 2 ? 128 : 255;
    renderer.submitQuad(texture, engine::Rect(0, 0, kTexSize, kTexSize), engine::Size(kTexSize, kTexSize), t,
                        {255, std::uint8_t(128 + i % 128), 255, alpha}, 0);
  }
}

FrameTimes measureSynthetic() {
  engine::AutoreleasePool pool;
  engine::WorkerPool workers(gWorkers < 0 ? engine::WorkerPool::defaultThreadCount() : gWorkers);
  auto backend = engine::SoftwareRenderBackend::create(960, 640, &workers);
  engine::RefPtr<engine::Texture> texture(makeSpriteTexture());
  engine::Renderer renderer;
  std::vector<double> ours, raw;
  for (int i = 0; i < 15; ++i) {
    ours.push_back(bench::timeMs([&] {
      submitSprites(renderer, texture.get());
      backend->beginFrame({0, 0, 0, 255});
      for (const auto& command : renderer.takeSorted()) backend->execute(command);
      backend->endFrame();
    }));
  }
  submitSprites(renderer, texture.get());
  std::vector<engine::DrawCommand> commands = renderer.takeSorted();
  bench::RawSdlReplay replay(960, 640, {960, 640});
  replay.prepare(commands);
  for (int i = 0; i < 15; ++i) raw.push_back(bench::timeMs([&] { replay.draw(commands, {0, 0, 0, 0}); }));
  bench::PixmanReplay pixman(960, 640, {960, 640});
  pixman.prepare(commands);
  std::vector<double> pix;
  for (int i = 0; i < 15; ++i) pix.push_back(bench::timeMs([&] { pixman.draw(commands, {0, 0, 0, 0}); }));
  FrameTimes out;
  out.shot = "400 sprites";
  out.commands = commands.size();
  out.ours = bench::statsOf(ours);
  out.raw = bench::statsOf(raw);
  out.pixman = bench::statsOf(pix);
  return out;
}

// ---- the PNG decoders: every image of the generated asset set, decoded once each

std::vector<std::string> assetImages() {
  std::vector<std::string> paths;
  std::error_code ec;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::string(MOX_BUILD_DIR) + "/assets", ec))
    if (entry.path().extension() == ".png") paths.push_back(entry.path().string());
  return paths;
}

Stats measureDecoder(engine::DecodedImagePtr (*decode)(const std::string&, std::string&),
                     const std::vector<std::string>& paths) {
  std::vector<double> totals;
  for (int i = 0; i < 3; ++i) {
    totals.push_back(bench::timeMs([&] {
      std::string error;
      for (const std::string& path : paths)
        if (!decode(path, error)) die("cannot decode " + path + ": " + error);
    }));
  }
  return bench::statsOf(totals);
}

// ---- the table

std::string cell(const Stats& s, const char* format = "%.1f") {
  if (s.empty) return "-";
  char a[32], b[32], c[32], out[112];
  std::snprintf(a, sizeof a, format, s.median);
  std::snprintf(b, sizeof b, format, s.min);
  std::snprintf(c, sizeof c, format, s.max);
  std::snprintf(out, sizeof out, "%s [%s-%s]", a, b, c);
  return out;
}

std::string ratio(const FrameTimes& f) {
  if (f.ours.empty || f.raw.empty || f.raw.median <= 0) return "-";
  char out[16];
  std::snprintf(out, sizeof out, "%.2f", f.ours.median / f.raw.median);
  return out;
}

void printFrameRow(const char* name, const Stats& build, const Stats& tap, const FrameTimes& f) {
  std::printf("%-7s | %-18s | %-18s | %-30s | %-18s | %-18s | %-5s | %-18s | %-18s | %-18s\n", name,
              cell(build).c_str(), cell(tap).c_str(),
              (f.shot + " (" + std::to_string(f.commands) + ")").c_str(), cell(f.ours).c_str(),
              cell(f.raw).c_str(), ratio(f).c_str(), cell(f.pixman).c_str(), cell(f.capture).c_str(),
              cell(f.write).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  engine::keepLargeBuffersOutOfTheHeap();  // as the desktop host does
  engine::setLogToStderr(false);           // the game's own log lines would break up the table
  int runs = 5;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--story")) return runStory(i + 1 < argc ? std::atoi(argv[i + 1]) : 1);
    if (!std::strcmp(argv[i], "--chained")) gChained = true;
    if (!std::strcmp(argv[i], "--image-cache-mb") && i + 1 < argc)
      bench::BenchWorld::setImageCacheBytes(std::size_t(std::atol(argv[++i])) << 20);
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    if (!std::strcmp(argv[i], "--workers") && i + 1 < argc)
      bench::BenchWorld::setWorkerThreads(gWorkers = std::atoi(argv[++i]));
  }
  std::printf("game scenes, ms (median [min-max] of %d runs; frames: %d draws each, captures %d)\n", runs,
              kDrawRepeats, kCaptureRepeats);
  std::printf("goals: build <= 25, tap->frame <= 40, busiest ours <= 5 and ours/raw <= 0.6, capture <= 12\n");
  std::printf("%-7s | %-18s | %-18s | %-30s | %-18s | %-18s | %-5s | %-18s | %-18s | %-18s\n", "level",
              "build", "tap->frame", "busiest shot (cmds)", "ours", "raw SDL", "ratio", "pixman (no tint)",
              "capture frame", "PNG write (worker)");
  for (const Level& level : kLevels) {
    std::vector<double> build, tap;
    for (int i = 0; i < runs; ++i) {
      StartTimes t = measureStart(level);
      build.push_back(t.build);
      tap.push_back(t.tapToFrame);
    }
    FrameTimes busiest = measureBusiest(source("tests/scenarios/") + level.scenario + ".txt", level.seed);
    printFrameRow(std::to_string(level.number).c_str(), bench::statsOf(build), bench::statsOf(tap), busiest);
    std::fflush(stdout);
  }
  printFrameRow("shell", {}, {}, measureBusiest(source("tools/tour/shell.txt"), 1));
  printFrameRow("synth", {}, {}, measureSynthetic());

  StoryTimes story = measureStory(argv[0], std::max(3, runs / 2));
  std::printf(
      "story (%s, no drawing): %s simulated s per wall s (goal >= 1500), peak RSS %s MB (goal <= 100)\n",
      storyScripts().size() == 1 ? "story.txt" : "level scenarios chained", cell(story.rate, "%.0f").c_str(),
      cell(story.rssMb, "%.1f").c_str());

  std::vector<std::string> images = assetImages();
  std::printf("PNG decode of the %zu asset images, ms: SDL_image (libpng) %s", images.size(),
              cell(measureDecoder(engine::decodeImageWithSdl, images)).c_str());
  if (engine::haveSpngDecoder())
    std::printf(", libspng %s", cell(measureDecoder(engine::decodeImageWithSpng, images)).c_str());
  if (engine::haveDeflateDecoder())
    std::printf(", ours with libdeflate %s", cell(measureDecoder(engine::decodeImage, images)).c_str());
  std::printf("\n");
  return 0;
}
