#pragma once
// Plays script commands against a running engine with the clock rules of the driver:
// down, move, up, key and host deliver their input and run one frame; tap runs two,
// drag and rub N + 2; probe and shot take no time; until runs frame by frame until a
// new matching trace event, wait runs whole frames.
#include <chrono>
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "hosts/desktop/Script.h"

namespace engine {
class Engine;
enum class TouchPhase;
}  // namespace engine

namespace desktop {

class ScriptPlayer {
 public:
  using HostEntry = std::function<void(const std::string& json)>;

  // hostEntry null: `host` lines log that host messages are not wired.
  ScriptPlayer(engine::Engine& engine, HostEntry hostEntry);

  // Stop after this simulated time (--duration); none by default.
  void setTimeLimit(double seconds) { limit_ = seconds; }
  // While HTTP or a download is in flight, keep the simulated clock behind real time.
  void setPaceNetworkToRealTime(bool on) { paceNetwork_ = on; }

  enum class Outcome { Done, Stopped, Failed };  // Stopped: time limit or the game ended
  // Runs one command; on Failed, error reads "<file>:<line>: <command>: <why>".
  Outcome play(const Script& script, const Command& command, std::string& error);
  // Runs frames until the time limit (or the game ends); for runs without a script.
  Outcome runToLimit();

  // One frame with the network pacing; false once the run must stop.
  bool frame();
  bool stopped() const { return stopped_; }

 private:
  bool resolve(const Target& target, engine::Vec2& point, std::string& why) const;
  bool touch(engine::TouchPhase phase, engine::Vec2 designPoint);  // delivers and runs one frame
  void probe(const Target& target);
  bool shot(const std::string& path, std::string& why);
  static long framesFor(double seconds);

  engine::Engine& engine_;
  HostEntry hostEntry_;
  double limit_ = -1;
  bool paceNetwork_ = false;
  bool stopped_ = false;
  engine::Vec2 lastTouch_;
  bool pacing_ = false;
  std::chrono::steady_clock::time_point wallStart_;
  double simStart_ = 0;
};

}  // namespace desktop
