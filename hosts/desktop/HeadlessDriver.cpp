#include "hosts/desktop/HeadlessDriver.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/director/Director.h"
#include "engine/render/SoftwareRenderBackend.h"
#include "engine/services/DesktopPlatform.h"
#include "engine/services/FileKeyValueStore.h"
#include "engine/services/FileUtils.h"
#include "engine/services/RecordingAudioEngine.h"
#include "engine/services/SdlScreenCapture.h"
#include "game/app/GameEntry.h"
#include "hosts/desktop/DesktopOptions.h"
#include "hosts/desktop/DriverTestApp.h"
#include "hosts/desktop/NetworkBackends.h"
#include "hosts/desktop/Script.h"
#include "hosts/desktop/ScriptPlayer.h"
#include "hosts/desktop/SimulatedHost.h"
#include "hosts/desktop/TraceOutput.h"

namespace desktop {
namespace {

// The services of a headless world: recording audio, the settings file in the writable
// directory, a platform that only traces links, the real HTTP client and downloader (with
// no content server their requests fail there, as with no network), and our software
// renderer, which draws only for shots and captures.
engine::Engine::Options headlessEngineOptions(const DesktopOptions& o, int& exitStatus) {
  engine::Engine::Options e;
  e.assetRoot = o.assets.empty() ? defaultAssetsDir() : o.assets;
  e.writablePath = o.writable.empty() ? defaultWritableDir() : o.writable;
  e.frameSize = engine::Size(float(o.frameWidth), float(o.frameHeight));
  e.headless = true;
  e.store = [](engine::Engine& en) {
    return std::make_unique<engine::FileKeyValueStore>(en.files().getWritablePath());
  };
  e.audio = [](engine::Engine& en) {
    return std::make_unique<engine::RecordingAudioEngine>(&en.files(), &en.trace());
  };
  e.http = [](engine::Engine& en) { return createOnlineHttpClient(en); };
  e.downloader = [](engine::Engine& en) { return createOnlineDownloader(en); };
  e.capture = [](engine::Engine& en) {
    return std::make_unique<engine::SdlScreenCapture>(en.files(), en.mainQueue(), &en.trace(), &en.workers());
  };
  // Ending the process ends the run instead, so the trace is complete.
  e.platform = [&exitStatus](engine::Engine& en) {
    auto platform = std::make_unique<engine::DesktopPlatform>(&en.trace(), false);
    engine::Engine* world = &en;
    platform->setExitHandler([world, &exitStatus](int status) {
      exitStatus = status;
      world->director().end();
    });
    return platform;
  };
  e.renderBackend = [](engine::Engine& en) -> std::unique_ptr<engine::RenderBackend> {
    engine::Size frame = en.options().frameSize;
    return engine::SoftwareRenderBackend::create(int(frame.width), int(frame.height), &en.workers());
  };
  return e;
}

// Everything of one run, destroyed from the bottom up: the host and the trace output go
// before the engine, the application after it.
struct Run {
  std::unique_ptr<engine::Application> app;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<TraceOutput> output;
  std::unique_ptr<SimulatedHost> host;
};

int fail(const std::string& message) {
  engine::logError("moxelund: %s", message.c_str());
  return 1;
}

int play(const DesktopOptions& options, Run& run, int& gameExitStatus) {
  engine::Engine& engine = *run.engine;
  Script script;
  std::string error;
  if (!options.script.empty() && !loadScript(options.script, script, error)) return fail(error);

  if (options.seed) engine::seedRandom(*options.seed);
  engine.context().contentServer = options.contentServer;
  SimulatedHost::Options hostOptions;
  if (options.hostBanner) hostOptions.bannerHeight = std::to_string(*options.hostBanner);
  if (options.hostClose) hostOptions.closeDelay = float(*options.hostClose);
  run.host = std::make_unique<SimulatedHost>(engine.context(), hostOptions);

  run.app = options.testApp ? createDriverTestApplication() : createGameApplication();
  if (!run.app || !engine.launch(*run.app)) return fail("the game did not launch");

  SimulatedHost* host = run.host.get();
  ScriptPlayer player(engine, [host](const std::string& json) { host->deliver(json); });
  if (options.duration) player.setTimeLimit(*options.duration);
  player.setPaceNetworkToRealTime(true);

  if (options.script.empty()) {
    player.runToLimit();
  } else {
    for (const Command& command : script.commands) {
      auto outcome = player.play(script, command, error);
      if (outcome == ScriptPlayer::Outcome::Failed) return fail(error);
      if (outcome == ScriptPlayer::Outcome::Stopped) break;
    }
  }
  if (engine.director().isEnded() && gameExitStatus > 0) return gameExitStatus;
  return 0;
}

}  // namespace

int runHeadless(const DesktopOptions& options) {
  if (options.script.empty() && !options.duration) {
    std::fprintf(stderr, "moxelund: --headless needs --script FILE or --duration S\n%s", desktopUsage());
    return 2;
  }
  int gameExitStatus = -1;
  Run run;
  // The trace is open before the engine starts, so an error of its start (a corrupt
  // settings file) is in it too.
  run.output = std::make_unique<TraceOutput>();
  std::string error;
  if (!options.trace.empty() && !run.output->open(options.trace, error)) {
    std::fprintf(stderr, "moxelund: %s\n", error.c_str());
    return 2;
  }
  run.engine = std::make_unique<engine::Engine>(headlessEngineOptions(options, gameExitStatus));
  engine::Engine& engine = *run.engine;
  engine.trace().setClock([&engine] { return engine.now(); });
  run.output->attach(engine.trace());

  int code = play(options, run, gameExitStatus);
  if (code == 0 && options.strict && run.output->errorCount() > 0) {
    engine::log("moxelund: --strict: %d error event(s), the first: %s", run.output->errorCount(),
                run.output->firstError().c_str());
    code = 1;
  }
  // The one exit event of the run, its last line.
  engine.trace().emit("exit", {{"code", std::int64_t(code)}});
  run.host.reset();
  run.output.reset();
  return code;
}

}  // namespace desktop
