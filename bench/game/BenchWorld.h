#pragma once
// One headless game world for the benchmarks: the real game on the simulated clock with
// the driver's script player, recording audio, no network, the offscreen renderer and
// real screen captures into a writable folder of its own.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Application;
class Engine;
}  // namespace engine

namespace desktop {
class ScriptPlayer;
class SimulatedHost;
class TraceOutput;
}  // namespace desktop

namespace bench {

class BenchWorld {
 public:
  // writable: an empty folder for settings and captures; seed as the driver's --seed.
  BenchWorld(const std::string& writable, long seed);
  // Worker threads of every world made after it (-1: the engine's default).
  static void setWorkerThreads(int threads);
  static void setImageCacheBytes(std::size_t bytes);  // 0: the engine's default
  ~BenchWorld();
  BenchWorld(const BenchWorld&) = delete;
  BenchWorld& operator=(const BenchWorld&) = delete;

  using ShotHook = std::function<void(const std::string& file)>;
  // Plays a script given as text; each `shot FILE` calls onShot instead of writing a file
  // (and takes no time, as a shot does). False with error set when a line fails.
  bool play(const std::string& text, const std::string& name, const ShotHook& onShot, std::string& error);

  engine::Engine& engine() { return *engine_; }
  desktop::ScriptPlayer& player() { return *player_; }

 private:
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::Application> app_;
  std::unique_ptr<desktop::TraceOutput> output_;
  std::unique_ptr<desktop::SimulatedHost> host_;
  std::unique_ptr<desktop::ScriptPlayer> player_;
};

std::string readFile(const std::string& path);    // empty when unreadable
std::string makeTempDir(const std::string& tag);  // a fresh folder under /tmp
void removeTree(const std::string& path);

}  // namespace bench
