/*
 * Builds one playable world from an engine, a simulated host, the game application and a script
 * player, then runs script text through it one command at a time. The host is built on the
 * engine's context, and the player on the engine and, through a callback, the host. The two
 * file-level settings are shared by the whole process and read during construction, so changing
 * them leaves existing worlds alone.
 */
#include "bench/game/BenchWorld.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/SoftwareRenderBackend.h"
#include "engine/services/SdlScreenCapture.h"
#include "game/app/GameEntry.h"
#include "hosts/desktop/DesktopOptions.h"
#include "hosts/desktop/Script.h"
#include "hosts/desktop/ScriptPlayer.h"
#include "hosts/desktop/SimulatedHost.h"
#include "hosts/desktop/TraceOutput.h"

namespace bench {
namespace {
int workerThreads = -1;
std::size_t imageCacheBytes = 0;
}  // namespace

void BenchWorld::setWorkerThreads(int threads) { workerThreads = threads; }
void BenchWorld::setImageCacheBytes(std::size_t bytes) { imageCacheBytes = bytes; }

BenchWorld::BenchWorld(const std::string& writable, long seed) {
  engine::Engine::Options o;
  o.workerThreads = workerThreads;
  if (imageCacheBytes) o.imageCacheBytes = imageCacheBytes;
  o.assetRoot = desktop::defaultAssetsDir();
  o.writablePath = writable;
  o.headless = true;
  o.capture = [](engine::Engine& en) {
    return std::make_unique<engine::SdlScreenCapture>(en.files(), en.mainQueue(), &en.trace(), &en.workers());
  };
  o.renderBackend = [](engine::Engine& en) -> std::unique_ptr<engine::RenderBackend> {
    engine::Size frame = en.options().frameSize;
    return engine::SoftwareRenderBackend::create(int(frame.width), int(frame.height), &en.workers());
  };
  engine_ = std::make_unique<engine::Engine>(std::move(o));
  output_ = std::make_unique<desktop::TraceOutput>(engine_->trace());  // log lines become trace events
  // Seeded before the application is created and launched, so that random draws during start-up
  // repeat for the same seed.
  engine::seedRandom(seed);
  host_ = std::make_unique<desktop::SimulatedHost>(engine_->context(), desktop::SimulatedHost::Options{});
  app_ = createGameApplication();
  engine_->launch(*app_);
  desktop::SimulatedHost* host = host_.get();
  player_ = std::make_unique<desktop::ScriptPlayer>(*engine_,
                                                    [host](const std::string& json) { host->deliver(json); });
}

BenchWorld::~BenchWorld() {
  // Explicit because the members' declaration order would destroy app_ before engine_, which was
  // launched on it by reference. The player goes first, as its callback holds a raw pointer to the
  // host.
  player_.reset();
  host_.reset();
  output_.reset();
  engine_.reset();
  app_.reset();
}

bool BenchWorld::play(const std::string& text, const std::string& name, const ShotHook& onShot,
                      std::string& error) {
  desktop::Script script;
  // The whole text is parsed before anything runs, so a syntax error leaves the world untouched.
  if (!desktop::parseScript(text, name, script, error)) return false;
  for (const desktop::Command& command : script.commands) {
    if (command.kind == desktop::CommandKind::Shot) {
      if (onShot) onShot(command.text);
      continue;
    }
    auto outcome = player_->play(script, command, error);
    if (outcome == desktop::ScriptPlayer::Outcome::Failed) return false;
    // A stop ends the script early but still counts as success.
    if (outcome == desktop::ScriptPlayer::Outcome::Stopped) break;
  }
  return true;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string makeTempDir(const std::string& tag) {
  std::string pattern = (std::filesystem::temp_directory_path() / ("moxbench-" + tag + "-XXXXXX")).string();
  // mkdtemp fills in the X's in place, so pattern then names the new folder. On failure the result
  // is empty, which removeTree ignores.
  if (!mkdtemp(pattern.data())) return {};
  return pattern + "/";
}

void removeTree(const std::string& path) {
  std::error_code ec;
  if (!path.empty()) std::filesystem::remove_all(path, ec);
}

}  // namespace bench
