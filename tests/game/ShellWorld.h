#pragma once
// A headless world over the generated placeholder assets for the shell screens: memory
// store, recording audio, an HTTP client that holds its requests until the test answers
// them, a platform that remembers the links it was asked to open, and the trace and log
// collected in memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/director/Director.h"
#include "engine/director/NullServices.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/MemoryKeyValueStore.h"
#include "engine/services/RecordingAudioEngine.h"
#include "game/ads/Promotion.h"
#include "game/bridge/HostChannel.h"
#include "tests/game/TraceLines.h"

namespace gametest {

// Requests stay pending until answered; cancelAll drops them for good. Set the context's
// contentServer for the game's fetches to reach it.
class HeldHttpClient : public engine::HttpClient {
 public:
  struct Request {
    std::string url, tag;
    Callback callback;
  };
  void get(const std::string& url, const std::string& tag, Callback callback) override {
    pending.push_back({url, tag, std::move(callback)});
  }
  void cancelAll() override {
    pending.clear();
    ++cancels;
  }
  bool busy() const override { return !pending.empty(); }
  void setConnectTimeout(double seconds) override { connectTimeout = seconds; }
  // Answers every pending request with the status and body.
  void answerAll(long status, const std::string& body) {
    std::vector<Request> now;
    now.swap(pending);
    for (Request& r : now) {
      engine::HttpResponse response{r.url, r.tag, status >= 200 && status < 300, status, body, ""};
      r.callback(response);
    }
  }
  std::vector<Request> pending;
  int cancels = 0;
  double connectTimeout = 0;
};

// Writes each outgoing host message into the trace as `host_out` with its name.
class TracingHostChannel : public game::HostChannel {
 public:
  explicit TracingHostChannel(engine::Trace& trace) : trace_(trace) { install(this); }
  ~TracingHostChannel() override { uninstall(this); }
  void sendToHost(const std::string& json) override {
    const std::string key = "\"calling_method_name\":\"";
    auto at = json.find(key);
    std::string name;
    if (at != std::string::npos) {
      auto from = at + key.size();
      name = json.substr(from, json.find('"', from) - from);
    }
    trace_.emit("host_out", {{"name", name}, {"json", json}});
  }

 private:
  engine::Trace& trace_;
};

class ShellWorld : public testing::Test {
 protected:
  explicit ShellWorld(std::string assetRoot = std::string(MOX_BUILD_DIR) + "/assets") {
    engine::Engine::Options options;
    options.assetRoot = std::move(assetRoot);
    options.store = [](engine::Engine&) { return std::make_unique<engine::MemoryKeyValueStore>(); };
    options.audio = [this](engine::Engine& e) {
      auto audio = std::make_unique<engine::RecordingAudioEngine>(nullptr, &e.trace());
      audio_ = audio.get();
      return audio;
    };
    options.http = [this](engine::Engine&) {
      auto http = std::make_unique<HeldHttpClient>();
      http_ = http.get();
      return http;
    };
    options.platform = [this](engine::Engine&) {
      auto platform = std::make_unique<engine::NullPlatform>();
      platform_ = platform.get();
      return platform;
    };
    engine_ = std::make_unique<engine::Engine>(std::move(options));
    engine_->trace().addListener(
        [this](std::string_view, const std::string& line) { trace_.push_back(line); });
    host_ = std::make_unique<TracingHostChannel>(engine_->trace());
    // The search paths the application sets at launch.
    for (const char* path : {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"})
      engine_->files().addSearchPath(path);
    logSink_ = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
      (engine::isError(level) ? errors_ : logs_).push_back(text);
    });
    engine::setLogToStderr(false);
    game::Promotion::resetInstance();
  }
  ~ShellWorld() override {
    game::Promotion::resetInstance();
    engine::removeLogSink(logSink_);
    engine::setLogToStderr(true);
  }

  engine::Engine& world() { return *engine_; }
  engine::Director& director() { return engine_->director(); }
  engine::KeyValueStore& store() { return *engine_->context().store; }
  engine::RecordingAudioEngine& audio() { return *audio_; }
  HeldHttpClient& http() { return *http_; }
  engine::NullPlatform& platform() { return *platform_; }
  const std::vector<std::string>& trace() const { return trace_; }
  const std::vector<std::string>& logs() const { return logs_; }
  const std::vector<std::string>& errors() const { return errors_; }
  double now() const { return engine_->now(); }
  void frames(int n) { engine_->runFrames(n); }
  // Runs frames until the simulated time has reached t.
  void runTo(double t) {
    while (now() < t - 1e-6) frames(1);
  }
  // Runs the scene as the first one (it is ready at once) and returns its layer.
  template <class Layer>
  Layer* start(engine::Scene* scene) {
    director().runWithScene(scene);
    return dynamic_cast<Layer*>(scene->getChildren().empty() ? nullptr : scene->getChildren().front());
  }
  // Touch input at a design point, delivered in the next frame (view y is flipped).
  void touch(engine::TouchPhase phase, engine::Vec2 p, int id = 0) {
    engine_->queueTouch(phase, id, engine::Vec2(p.x, 640 - p.y));
    frames(1);
  }
  void tap(engine::Vec2 p) {
    touch(engine::TouchPhase::Began, p);
    touch(engine::TouchPhase::Ended, p);
  }
  std::string runningName() const {
    return engine::Director::describeScene(engine_->director().getRunningScene());
  }

  // Trace lines that contain every fragment, and the simulated time of such a line.
  std::vector<std::string> traceWith(const std::vector<std::string>& fragments) const {
    return linesWith(trace_, fragments);
  }
  static double timeOf(const std::string& line) {
    auto at = line.find("\"t\":");
    return at == std::string::npos ? -1 : std::strtod(line.c_str() + at + 4, nullptr);
  }
  std::vector<double> timesWith(const std::vector<std::string>& fragments) const {
    std::vector<double> out;
    for (const std::string& line : traceWith(fragments)) out.push_back(timeOf(line));
    return out;
  }
  int countLogs(const std::string& text) const {
    int n = 0;
    for (const std::string& line : logs_) n += line == text;
    return n;
  }

 private:
  engine::RecordingAudioEngine* audio_ = nullptr;
  HeldHttpClient* http_ = nullptr;
  engine::NullPlatform* platform_ = nullptr;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<TracingHostChannel> host_;
  std::vector<std::string> trace_, logs_, errors_;
  int logSink_ = 0;
};

}  // namespace gametest
