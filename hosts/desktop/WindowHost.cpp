/*
 * Opens an SDL window, builds an engine with desktop services around it and runs the game's frame
 * loop. Each turn pushes the test events that are due, drains the SDL queue into the director,
 * runs one engine frame, flushes the trace and waits for the pacer. Setup problems after the
 * window opens are recorded in exitCode instead of returning at once, and the loop starts only
 * while it is 0. The order of declarations in runWindowed matters, because destruction runs
 * backwards through it.
 */
#include "hosts/desktop/WindowHost.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/KeyCode.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/services/CurlDownloader.h"
#include "engine/services/CurlHttpClient.h"
#include "engine/services/DesktopPlatform.h"
#include "engine/services/FileKeyValueStore.h"
#include "engine/services/FileUtils.h"
#include "engine/services/SdlMixerAudioEngine.h"
#include "engine/services/SdlScreenCapture.h"
#include "game/app/GameEntry.h"
#include "hosts/desktop/DesktopOptions.h"
#include "hosts/desktop/InputMapping.h"
#include "hosts/desktop/SimulatedHost.h"
#include "hosts/desktop/TraceOutput.h"

namespace {

// Size in points; on a high-density display the window has more pixels than this.
constexpr int kWindowWidth = 960, kWindowHeight = 640;

// MOX_WINDOW_TEST_INPUT="FRAME:down:X,Y;FRAME:move:X,Y;FRAME:up:X,Y;FRAME:back;FRAME:close"
// pushes real SDL events (window points) at the given frames, so a test can click a
// window on a display that has no pointer to drive.
struct ScriptedEvent {
  unsigned long frame = 0;
  SDL_Event event{};
};

// Null text gives an empty list, and a malformed item is logged and skipped without losing the
// others. The items keep their written order, which the frame loop relies on: an item for frame 5
// written after one for frame 10 waits until frame 10.
std::vector<ScriptedEvent> parseTestInput(const char* text, Uint32 windowId) {
  std::vector<ScriptedEvent> events;
  if (!text) return events;
  std::stringstream items(text);
  std::string item;
  while (std::getline(items, item, ';')) {
    if (item.empty()) continue;
    unsigned long frame = 0;
    char verb[16] = {0};
    int x = 0, y = 0;
    // The count of converted fields tells the forms apart: 30:down:100,200 gives 4 and 30:back
    // gives 2. The width of 15 leaves room for the terminator in verb.
    int fields = std::sscanf(item.c_str(), "%lu:%15[a-z]:%d,%d", &frame, verb, &x, &y);
    std::string v = verb;
    ScriptedEvent e;
    e.frame = frame;
    if (fields == 4 && (v == "down" || v == "up")) {
      e.event.type = v == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.event.button.windowID = windowId;
      e.event.button.button = SDL_BUTTON_LEFT;
      e.event.button.state = v == "down" ? SDL_PRESSED : SDL_RELEASED;
      e.event.button.clicks = 1;
      e.event.button.x = x;
      e.event.button.y = y;
    } else if (fields == 4 && v == "move") {
      e.event.type = SDL_MOUSEMOTION;
      e.event.motion.windowID = windowId;
      e.event.motion.state = SDL_BUTTON_LMASK;
      e.event.motion.x = x;
      e.event.motion.y = y;
    } else if (fields >= 2 && v == "back") {
      e.event.type = SDL_KEYUP;
      e.event.key.windowID = windowId;
      e.event.key.keysym.sym = SDLK_ESCAPE;
    } else if (fields >= 2 && v == "close") {
      e.event.type = SDL_WINDOWEVENT;
      e.event.window.windowID = windowId;
      e.event.window.event = SDL_WINDOWEVENT_CLOSE;
    } else {
      engine::logError("window: bad test input item \"%s\"", item.c_str());
      continue;
    }
    events.push_back(e);
  }
  return events;
}

// Frame pacing on the performance counter: sleeps until each frame's deadline, and
// starts over after a stall instead of racing to catch up.
class FramePacer {
 public:
  // The interval is converted to counter ticks once: at 1,000,000 ticks a second, 1/30 s is about
  // 33,333.
  explicit FramePacer(double interval)
      : ticks_(double(SDL_GetPerformanceFrequency()) * interval),
        next_(double(SDL_GetPerformanceCounter())) {}
  void wait() {
    // The deadline moves by a fixed step and not from the current time, so a slightly late frame
    // is made up for by shorter waits after it.
    next_ += ticks_;
    double now = double(SDL_GetPerformanceCounter());
    // More than eight frames behind counts as a stall, and the schedule restarts from now.
    if (now > next_ + 8 * ticks_) next_ = now;
    double ms = (next_ - now) * 1000.0 / double(SDL_GetPerformanceFrequency());
    // A late frame gives a negative time and does not sleep. Fractions are cut, so 12.7 ms sleeps
    // 12, but the error does not build up because next_ keeps the exact deadline.
    if (ms > 1) SDL_Delay(Uint32(ms));
  }

 private:
  double ticks_;
  double next_;
};

struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

std::string orDefault(const std::string& value, std::string fallback) {
  return value.empty() ? fallback : value;
}

// A variable that is set but empty counts as not set.
bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Without a display SDL falls back to a video driver that shows nothing, and the game
// would run unseen until killed. A driver the user chose (SDL_VIDEODRIVER) is kept.
int refuseWithoutDisplay() {
  std::fprintf(stderr, "moxelund: no display to open a window on; use --headless to run without one\n");
  return 1;
}

bool isInvisibleDriver(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

int runWindowed(const DesktopOptions& options) {
  bool chosenDriver = isSet("SDL_VIDEODRIVER");
#if defined(__linux__)
  if (!chosenDriver && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) return refuseWithoutDisplay();
#endif
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    engine::logError("window: cannot start SDL video: %s", SDL_GetError());
    return 1;
  }
  // Asked again now that SDL has picked its driver, because a display variable can be set while no
  // display can be reached.
  if (!chosenDriver && isInvisibleDriver(SDL_GetCurrentVideoDriver())) {
    SDL_Quit();
    return refuseWithoutDisplay();
  }
  std::unique_ptr<SDL_Window, WindowDeleter> window(
      SDL_CreateWindow("Moxelund", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth,
                       kWindowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window) {
    engine::logError("window: cannot open the window: %s", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  int exitCode = 0;
  {
    // A borrowed pointer: the engine receives the backend itself, and the factory below fills this
    // in while the engine is being built. It stays null when no backend could be created.
    engine::SdlRenderBackend* backend = nullptr;
    engine::Engine::Options o;
    o.assetRoot = orDefault(options.assets, desktop::defaultAssetsDir());
    o.writablePath = orDefault(options.writable, desktop::defaultWritableDir());
    o.headless = false;
    SDL_Window* sdlWindow = window.get();
    o.renderBackend = [&backend, sdlWindow](engine::Engine&) -> std::unique_ptr<engine::RenderBackend> {
      auto b = engine::SdlRenderBackend::createForWindow(sdlWindow);
      backend = b.get();
      return b;
    };
    o.store = [](engine::Engine& e) -> std::unique_ptr<engine::KeyValueStore> {
      return std::make_unique<engine::FileKeyValueStore>(e.files().getWritablePath());
    };
    o.audio = [](engine::Engine& e) -> std::unique_ptr<engine::AudioEngine> {
      return engine::SdlMixerAudioEngine::create(e.files(), &e.trace());
    };
    o.capture = [](engine::Engine& e) -> std::unique_ptr<engine::ScreenCapture> {
      return std::make_unique<engine::SdlScreenCapture>(e.files(), e.mainQueue(), &e.trace(), &e.workers());
    };
    engine::DesktopPlatform* platform = nullptr;
    o.platform = [&platform](engine::Engine& e) -> std::unique_ptr<engine::Platform> {
      auto p = std::make_unique<engine::DesktopPlatform>(&e.trace(), true);
      platform = p.get();
      return p;
    };
    o.http = [](engine::Engine& e) {
      return std::make_unique<engine::CurlHttpClient>(e.mainQueue(), &e.trace());
    };
    o.downloader = [](engine::Engine& e) {
      return std::make_unique<engine::CurlDownloader>(e.files(), e.mainQueue(), &e.trace());
    };
    int pixelsW = kWindowWidth, pixelsH = kWindowHeight;
    // The engine is given pixels, not points: 960 by 640 points at a scale of 2 is 1920 by 1280.
    SDL_GetWindowSizeInPixels(sdlWindow, &pixelsW, &pixelsH);
    o.frameSize = engine::Size(float(pixelsW), float(pixelsH));

    // The trace is open before the engine starts, so an error of its start is in it too.
    desktop::TraceOutput traceOutput;
    if (!options.trace.empty()) {
      std::string error;
      if (!traceOutput.open(options.trace, error)) {
        engine::logError("window: %s", error.c_str());
        // Setup goes on after this, but the nonzero code keeps the game from launching and the
        // loop from starting.
        exitCode = 2;
      }
    }
    engine::Engine engine(std::move(o));
    traceOutput.attach(engine.trace());
    // Declared after the engine and so destroyed before it, which removes the listener while the
    // trace still exists. traceOutput itself outlives the engine and can still take log lines from
    // its shutdown.
    struct Detach {
      desktop::TraceOutput& output;
      ~Detach() { output.detach(); }
    } detachBeforeTheEngine{traceOutput};
    if (!backend) exitCode = 1;
    // Seeded before the launch, so random draws made during it repeat as well.
    if (options.seed) engine::seedRandom(*options.seed);
    engine.context().contentServer = options.contentServer;

    desktop::SimulatedHost::Options hostOptions;
    if (options.hostBanner) hostOptions.bannerHeight = std::to_string(*options.hostBanner);
    if (options.hostClose) hostOptions.closeDelay = float(*options.hostClose);
    // Must come after the engine, because its destructor uses the scheduler in the engine's
    // context.
    desktop::SimulatedHost host(engine.context(), hostOptions);

    engine::Director& director = engine.director();
    // The game's process exit ends the loop instead, so the window and services close cleanly.
    if (platform) {
      // The status is written through the reference, so a game that exits with 3 makes this
      // function return 3.
      platform->setExitHandler([&exitCode, &director](int status) {
        exitCode = status;
        director.end();
      });
    }
    director.setDrawEveryFrame(true);
    director.setAfterDraw([backend] {
      if (backend) backend->present();
    });

    std::unique_ptr<engine::Application> app = createGameApplication();
    // The launch is skipped when an earlier step has failed, which keeps that step's exit code.
    if (exitCode == 0 && (!app || !engine.launch(*app))) {
      engine::logError("window: the game failed to launch");
      exitCode = 1;
    }

    desktop::InputMapping input;
    // The input scale and the director's frame size change together, or clicks would land in the
    // wrong place. At 960 points and 1920 pixels the scale is 2, so a click at point 100 is pixel
    // 200.
    auto updateGeometry = [&] {
      int pointsW = 1, pointsH = 1;
      SDL_GetWindowSize(sdlWindow, &pointsW, &pointsH);
      SDL_GetWindowSizeInPixels(sdlWindow, &pixelsW, &pixelsH);
      input.setPixelsPerPoint(float(pixelsW) / float(pointsW), float(pixelsH) / float(pointsH));
      director.setFrameSize(engine::Size(float(pixelsW), float(pixelsH)));
    };
    updateGeometry();

    std::vector<ScriptedEvent> scripted =
        parseTestInput(std::getenv("MOX_WINDOW_TEST_INPUT"), SDL_GetWindowID(sdlWindow));
    std::size_t nextScripted = 0;
    FramePacer pacer(director.getAnimationInterval());
    unsigned long frame = 0;
    bool running = exitCode == 0;
    while (running) {
      // Due events enter SDL's own queue just before it is drained, so they take the same path as
      // real input and act in this frame.
      for (; nextScripted < scripted.size() && scripted[nextScripted].frame <= frame; ++nextScripted) {
        SDL_PushEvent(&scripted[nextScripted].event);
      }
      SDL_Event event;
      while (running && SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          engine.enterBackground();
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_RESTORED) {
          engine.enterForeground();
        }
        desktop::InputEvent in = input.map(event);
        // Input the director took is finished here; what is left for the switch is closing,
        // resizing and events to ignore.
        if (desktop::deliverToDirector(in, director)) continue;
        using Kind = desktop::InputEvent::Kind;
        switch (in.kind) {
          case Kind::Quit:
            running = false;
            break;
          case Kind::Resized:
            updateGeometry();
            break;
          default:
            break;
        }
      }
      if (!running) break;
      // The backend is not null here, since a missing one set exitCode and kept the loop from
      // starting. The size is passed on before each frame, so a change of design size takes effect
      // in the next drawing.
      backend->setDesignSize(director.getWinSize());
      if (!engine.runFrame()) break;
      ++frame;
      traceOutput.flush();
      pacer.wait();
    }
    // Has to be inside this block, while the engine and its trace exist and the output is still
    // attached.
    engine.trace().emit("exit", {{"code", std::int64_t(exitCode)}});
    traceOutput.flush();
  }
  // Done by hand because the window must be destroyed before SDL_Quit, and the end of the function
  // would be too late.
  window.reset();
  SDL_Quit();
  return exitCode;
}
