#include "hosts/web/PagePlay.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/director/Director.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/services/DesktopPlatform.h"
#include "engine/services/FileUtils.h"
#include "engine/services/SdlMixerAudioEngine.h"
#include "game/app/GameEntry.h"
#include "hosts/desktop/DesktopOptions.h"
#include "hosts/desktop/TraceOutput.h"
#include "hosts/web/OpenInBrowser.h"
#include "hosts/web/PageHost.h"
#include "hosts/web/TouchInput.h"
#include "hosts/web/services/FetchDownloader.h"
#include "hosts/web/services/FetchHttpClient.h"
#include "hosts/web/services/WebKeyValueStore.h"
#include "hosts/web/services/WebScreenCapture.h"
#include "hosts/web/services/WebStorage.h"

namespace web {
namespace {

// Everything of the running game; lives until the page goes away (or the game exits).
struct Play {
  SDL_Window* window = nullptr;
  engine::SdlRenderBackend* backend = nullptr;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<desktop::TraceOutput> trace;
  std::unique_ptr<PageHost> host;
  std::unique_ptr<engine::Application> app;
  TouchInput input;
  double last = 0;     // ms, the previous animation frame
  double pending = 0;  // ms of game time owed
  bool ended = false;
};

Play* play = nullptr;

engine::Engine::Options pageEngineOptions(const DesktopOptions& options, Play& p) {
  engine::Engine::Options o;
  o.assetRoot = options.assets.empty() ? "/assets" : options.assets;
  o.writablePath = options.writable.empty() ? "/data" : options.writable;
  o.headless = false;
  SDL_Window* window = p.window;
  o.renderBackend = [&p, window](engine::Engine&) -> std::unique_ptr<engine::RenderBackend> {
    auto b = engine::SdlRenderBackend::createForWindow(window);
    p.backend = b.get();
    return b;
  };
  o.store = [](engine::Engine& e) -> std::unique_ptr<engine::KeyValueStore> {
    return std::make_unique<WebKeyValueStore>(e.files().getWritablePath());
  };
  o.audio = [](engine::Engine& e) -> std::unique_ptr<engine::AudioEngine> {
    return engine::SdlMixerAudioEngine::create(e.files(), &e.trace());
  };
  o.capture = [](engine::Engine& e) -> std::unique_ptr<engine::ScreenCapture> {
    return std::make_unique<WebScreenCapture>(e.files(), e.mainQueue(), &e.trace(), &e.workers());
  };
  o.platform = [&p](engine::Engine& e) -> std::unique_ptr<engine::Platform> {
    auto platform = std::make_unique<engine::DesktopPlatform>(&e.trace(), true);
    platform->setUrlOpener(openInBrowser);
    // A page cannot end its tab: the game stops and the page says so.
    platform->setExitHandler([&p](int status) {
      p.ended = true;
      EM_ASM(
          {
            if (Module.moxelundPage) Module.moxelundPage.gameEnded($0);
          },
          status);
    });
    return platform;
  };
  // Without a content server the game asks for bare paths, which fail at once, as on a
  // device without network.
  o.http = [](engine::Engine& e) -> std::unique_ptr<engine::HttpClient> {
    return std::make_unique<FetchHttpClient>(e.mainQueue(), &e.trace());
  };
  o.downloader = [](engine::Engine& e) -> std::unique_ptr<engine::Downloader> {
    return std::make_unique<FetchDownloader>(e.files(), e.mainQueue(), &e.trace());
  };
  int w = 960, h = 640;
  SDL_GetWindowSizeInPixels(window, &w, &h);
  o.frameSize = engine::Size(float(w), float(h));
  return o;
}

void updateGeometry(Play& p) {
  int pointsW = 1, pointsH = 1, pixelsW = 1, pixelsH = 1;
  SDL_GetWindowSize(p.window, &pointsW, &pointsH);
  SDL_GetWindowSizeInPixels(p.window, &pixelsW, &pixelsH);
  p.input.setPixelsPerPoint(float(pixelsW) / float(pointsW), float(pixelsH) / float(pointsH));
  p.input.setFrameSize(pixelsW, pixelsH);
  p.engine->director().setFrameSize(engine::Size(float(pixelsW), float(pixelsH)));
}

void deliverInput(Play& p) {
  engine::Director& director = p.engine->director();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    desktop::InputEvent in = p.input.map(event);
    if (!desktop::deliverToDirector(in, director) && in.kind == desktop::InputEvent::Kind::Resized)
      updateGeometry(p);
  }
}

// One animation frame of the browser (usually 60 a second): runs the game frames that
// are due at 30 a second; after a stall (a hidden tab) it starts over instead of racing.
void animationFrame() {
  Play& p = *play;
  if (p.ended) {
    emscripten_cancel_main_loop();
    return;
  }
  double now = emscripten_get_now();
  double interval = p.engine->director().getAnimationInterval() * 1000.0;
  p.pending += now - p.last;
  p.last = now;
  if (p.pending > 4 * interval) p.pending = interval;
  deliverInput(p);
  // Half a millisecond of slack keeps a 60 Hz display at exactly every second frame.
  while (p.pending >= interval - 0.5 && !p.ended) {
    p.pending -= interval;
    p.backend->setDesignSize(p.engine->director().getWinSize());
    double start = emscripten_get_now();
    if (!p.engine->runFrame()) p.ended = true;
    EM_ASM(
        {
          if (Module.moxelundPage) Module.moxelundPage.frameDone($0);
        },
        emscripten_get_now() - start);
  }
  p.trace->flush();
  syncStorageIfChanged();
}

}  // namespace

bool startPlay(const DesktopOptions& options) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    engine::logError("page: cannot start SDL video: %s", SDL_GetError());
    return false;
  }
  double cssW = 960, cssH = 640;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  play = new Play;
  Play& p = *play;
  p.window = SDL_CreateWindow("Moxelund", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, int(cssW),
                              int(cssH), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!p.window) {
    engine::logError("page: cannot use the canvas: %s", SDL_GetError());
    return false;
  }
  p.engine = std::make_unique<engine::Engine>(pageEngineOptions(options, p));
  engine::Engine& engine = *p.engine;
  p.trace = std::make_unique<desktop::TraceOutput>(engine.trace());
  if (!options.trace.empty()) {
    std::string error;
    if (!p.trace->open(options.trace, error)) engine::logError("page: %s", error.c_str());
  }
  if (!p.backend) return false;
  if (options.seed) engine::seedRandom(*options.seed);
  engine.context().contentServer = options.contentServer;
  p.host = std::make_unique<PageHost>(engine.context());
  engine.director().setDrawEveryFrame(true);
  engine::SdlRenderBackend* backend = p.backend;
  engine.director().setAfterDraw([backend] { backend->present(); });

  p.app = createGameApplication();
  if (!p.app || !engine.launch(*p.app)) {
    engine::logError("page: the game failed to launch");
    return false;
  }
  updateGeometry(p);
  p.last = emscripten_get_now();
  p.pending = 0;
  emscripten_set_main_loop(animationFrame, 0, 0);
  return true;
}

}  // namespace web

using web::play;

extern "C" {

// The page's host object hands an incoming host message to the game.
EMSCRIPTEN_KEEPALIVE void mox_host_message(const char* json) {
  if (play && play->host && json) play->host->deliver(json);
}

// The browser's back gesture, as the phone's back key.
EMSCRIPTEN_KEEPALIVE void mox_back_key() {
  if (!play || !play->engine) return;
  desktop::InputEvent back;
  back.kind = desktop::InputEvent::Kind::Back;
  desktop::deliverToDirector(back, play->engine->director());
}

// The tab was hidden (0) or shown again (1): the game goes to the background and back.
EMSCRIPTEN_KEEPALIVE void mox_visibility(int visible) {
  if (!play || !play->engine || play->ended) return;
  if (visible) {
    play->engine->enterForeground();
    play->last = emscripten_get_now();
  } else {
    play->engine->enterBackground();
  }
}

}  // extern "C"
