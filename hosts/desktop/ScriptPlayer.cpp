/*
 * Turns each script command into touches, keys, waiting or output on the running engine. play
 * picks the action by command kind, and whatever takes simulated time goes through frame, where
 * the time limit, the end of the game and the network pacing are handled. Once stopped_ is set it
 * stays set, so later calls of frame return false without running the engine. Touch commands share
 * lastTouch_, so one without a target continues from where the previous touch was.
 */
#include "hosts/desktop/ScriptPlayer.h"

#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/KeyCode.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Downloader.h"
#include "engine/services/HttpClient.h"
#include "hosts/desktop/NodePath.h"

namespace desktop {
namespace {

constexpr double kFrameSeconds = 1.0 / 30;

std::string describeSeconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g s", s);
  return buf;
}

}  // namespace

ScriptPlayer::ScriptPlayer(engine::Engine& engine, HostEntry hostEntry)
    : engine_(engine), hostEntry_(std::move(hostEntry)) {}

// For example, 0.05 s is 1.5 frames and gives 2. Zero or negative seconds give a count of zero or
// less, which the loops in play take as no frames.
long ScriptPlayer::framesFor(double seconds) {
  // Whole frames covering the time; the small slack keeps 0.1 s at 3 frames.
  return long(std::ceil(seconds / kFrameSeconds - 1e-6));
}

bool ScriptPlayer::frame() {
  if (stopped_) return false;
  // A negative limit_ means no limit. The tiny slack absorbs rounding in the summed clock, which
  // could otherwise let one extra frame run at the limit.
  if (limit_ >= 0 && engine_.now() >= limit_ - 1e-9) {
    stopped_ = true;
    engine::log("moxelund: stopped at --duration %g s", limit_);
    return false;
  }
  engine::Context& c = engine_.context();
  auto inFlight = [&c] { return (c.http && c.http->busy()) || (c.downloader && c.downloader->busy()); };
  bool busy = inFlight();
  // The first frame of a busy period anchors both clocks at the same moment. The anchors then stay
  // fixed until a frame starts with nothing in flight, so the sleep below is measured from the
  // start of the period and small delays do not add up.
  if (paceNetwork_ && busy && !pacing_) {
    pacing_ = true;
    wallStart_ = std::chrono::steady_clock::now();
    simStart_ = engine_.now();
  } else if (!busy) {
    pacing_ = false;
  }
  if (!engine_.runFrame()) {
    stopped_ = true;
    return false;
  }
  // Held back only while something is still in flight: a reply that came in this frame
  // (an offline request fails on the next frame) costs no real time.
  if (pacing_ && inFlight()) {
    // If the simulated clock has moved 0.5 s since simStart_, this sleeps until 0.5 s after
    // wallStart_. When real time is already past that point the sleep returns at once, so slow
    // frames are not slowed further.
    auto ahead = std::chrono::duration<double>(engine_.now() - simStart_);
    std::this_thread::sleep_until(wallStart_ +
                                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(ahead));
  }
  return true;
}

ScriptPlayer::Outcome ScriptPlayer::runToLimit() {
  while (frame()) {
  }
  return Outcome::Stopped;
}

// A point target is used as it is, and a path is looked up anew on each call, so it follows
// changes of scene. On failure point is left alone and why holds the reason for play's error text.
bool ScriptPlayer::resolve(const Target& target, engine::Vec2& point, std::string& why) const {
  if (target.isPoint) {
    point = target.point;
    return true;
  }
  engine::Scene* scene = engine_.director().getRunningScene();
  engine::Node* node = resolveNodePath(scene, target.path);
  if (!node) {
    why = "no node '" + target.path + "' in the running scene " +
          (scene ? engine::Director::describeScene(scene) : std::string("(none)"));
    return false;
  }
  point = nodeAimPoint(*node);
  return true;
}

// Takes design coordinates, which is also how lastTouch_ is kept, and converts them because the
// director expects view coordinates. The touch is handed over before the frame runs, so that frame
// already sees it; false means the run stopped, not that the touch was refused.
bool ScriptPlayer::touch(engine::TouchPhase phase, engine::Vec2 designPoint) {
  lastTouch_ = designPoint;
  engine::Vec2 view = engine_.director().getOpenGLView()->convertToView(designPoint);
  engine_.director().handleTouch(phase, 0, view);
  return frame();
}

void ScriptPlayer::probe(const Target& target) {
  engine::Trace& trace = engine_.trace();
  std::string path = target.describe();
  engine::Node* node = resolveNodePath(engine_.director().getRunningScene(), target.path);
  // A missing node is an answer to the probe and not a failure: it is traced with found false, and
  // the script goes on.
  if (!node) {
    trace.emit("node", {{"path", path}, {"found", false}});
    return;
  }
  // Stays null in the trace unless the node is a sprite with a texture name.
  engine::TraceValue texture = nullptr;
  if (auto* sprite = dynamic_cast<engine::Sprite*>(node); sprite && !sprite->getTextureName().empty())
    texture = sprite->getTextureName();
  engine::Vec2 world = node->convertToWorldSpaceAR(engine::Vec2(0, 0));
  trace.emit("node", std::vector<engine::TraceField>{
                         {"path", path},
                         {"found", true},
                         {"visible", node->isDisplayed()},
                         {"opacity", std::int64_t(node->getDisplayedOpacity())},
                         {"texture", texture},
                         {"x", double(world.x)},
                         {"y", double(world.y)},
                         {"scale_x", double(node->getScaleX())},
                         {"scale_y", double(node->getScaleY())},
                         {"rotation", double(node->getRotation())},
                         {"z", std::int64_t(node->getLocalZOrder())},
                         {"gz", double(node->getGlobalZOrder())},
                     });
}

bool ScriptPlayer::shot(const std::string& path, std::string& why) {
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  engine::RenderBackend* backend = engine_.context().renderBackend;
  // The order matters: the frame is drawn first, and pixels are read only if drawing succeeded and
  // a backend exists.
  bool drawn = engine_.director().drawFrame() && backend && backend->readPixels(rgba, w, h);
  if (!drawn) {
    // Nothing renders in this world: a blank frame of the device size stands in.
    engine::Size frameSize = engine_.director().getOpenGLView()->getFrameSize();
    w = int(frameSize.width);
    h = int(frameSize.height);
    rgba.assign(std::size_t(w) * std::size_t(h) * 4, 0);
    // Every fourth byte, at 3, 7, 11 and so on, is a pixel's alpha, so the zeroed image becomes
    // opaque black instead of transparent.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  }
  std::string error;
  bool ok = engine::writePng(path, rgba, w, h, &error);
  engine_.trace().emit("shot", {{"path", path}, {"ok", ok}, {"drawn", drawn}});
  if (!ok) why = "cannot write " + path + (error.empty() ? "" : ": " + error);
  return ok;
}

ScriptPlayer::Outcome ScriptPlayer::play(const Script& script, const Command& c, std::string& error) {
  std::string why;
  auto failed = [&]() {
    std::string where = c.file ? c.where() : script.fileName + ":" + std::to_string(c.line);
    error = where + ": " + c.source + ": " + why;
    return Outcome::Failed;
  };
  auto ran = [&](bool ok) { return ok ? Outcome::Done : Outcome::Stopped; };

  switch (c.kind) {
    case CommandKind::Wait: {
      for (long i = framesFor(c.seconds); i > 0; --i)
        if (!frame()) return Outcome::Stopped;
      return Outcome::Done;
    }
    case CommandKind::Until: {
      bool seen = false;
      // Only events emitted after this point count, so an earlier match does not satisfy the
      // command. An empty c.contains is found in every line, which leaves the kind as the sole
      // test.
      int listener = engine_.trace().addListener([&](std::string_view kind, const std::string& line) {
        if (kind == c.text && line.find(c.contains) != std::string::npos) seen = true;
      });
      long limit = framesFor(c.seconds);
      long n = 0;
      bool running = true;
      while (!seen && n < limit && (running = frame())) ++n;
      // The listener refers to locals of this block, so it has to go before any of the returns
      // below.
      engine_.trace().removeListener(listener);
      // Tested before the stop, so an event from the very frame that ended the run still counts.
      // After that, running separates a stopped run from a timeout, which is a failure.
      if (seen) return Outcome::Done;
      if (!running) return Outcome::Stopped;
      why = "no " + c.text + " event" + (c.contains.empty() ? "" : " containing " + c.contains) + " within " +
            describeSeconds(c.seconds);
      return failed();
    }
    case CommandKind::Tap:
    case CommandKind::Down:
    case CommandKind::Move:
    case CommandKind::Up: {
      engine::Vec2 p = lastTouch_;
      if (c.hasTarget && !resolve(c.from, p, why)) return failed();
      if (c.kind == CommandKind::Tap) {
        if (!touch(engine::TouchPhase::Began, p)) return Outcome::Stopped;
        return ran(touch(engine::TouchPhase::Ended, p));
      }
      auto phase = c.kind == CommandKind::Down   ? engine::TouchPhase::Began
                   : c.kind == CommandKind::Move ? engine::TouchPhase::Moved
                                                 : engine::TouchPhase::Ended;
      return ran(touch(phase, p));
    }
    case CommandKind::Drag:
    case CommandKind::Rub: {
      engine::Vec2 a, b;
      // Both ends are resolved before the touch begins, so a missing target leaves no finger down,
      // and nodes that move meanwhile do not change the path.
      if (!resolve(c.from, a, why) || !resolve(c.to, b, why)) return failed();
      if (!touch(engine::TouchPhase::Began, a)) return Outcome::Stopped;
      // With count 4 from x 0 to x 100, a drag moves to 25, 50, 75 and 100, while a rub goes to
      // 100, 0, 100 and 0. A rub with an even count therefore lifts where it started.
      for (int i = 1; i <= c.count; ++i) {
        engine::Vec2 p =
            c.kind == CommandKind::Drag ? a + (b - a) * (float(i) / float(c.count)) : (i % 2 == 1 ? b : a);
        if (i == c.count && c.kind == CommandKind::Drag) p = b;  // no rounding short of the target
        if (!touch(engine::TouchPhase::Moved, p)) return Outcome::Stopped;
      }
      return ran(touch(engine::TouchPhase::Ended, lastTouch_));
    }
    case CommandKind::Key:
      engine_.director().handleKeyReleased(engine::KeyCode::Back);
      return ran(frame());
    case CommandKind::Host:
      if (hostEntry_) {
        hostEntry_(c.text);
      } else {
        engine::log("moxelund: host messages are not wired in this build; dropped %s", c.text.c_str());
      }
      return ran(frame());
    case CommandKind::Probe:
      probe(c.from);
      return Outcome::Done;
    case CommandKind::Shot:
      return shot(c.text, why) ? Outcome::Done : failed();
  }
  return Outcome::Done;
}

}  // namespace desktop
