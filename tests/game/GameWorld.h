#pragma once
// A fresh headless engine world for game tests: memory store, recording audio, a trace
// collected in memory, and helpers to step the simulated clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Trace.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/MemoryKeyValueStore.h"
#include "engine/services/RecordingAudioEngine.h"
#include "tests/game/TraceLines.h"

namespace gametest {

class GameWorld : public testing::Test {
 protected:
  GameWorld() {
    engine::Engine::Options options;
    options.store = [](engine::Engine&) { return std::make_unique<engine::MemoryKeyValueStore>(); };
    options.audio = [this](engine::Engine& e) {
      auto audio = std::make_unique<engine::RecordingAudioEngine>(nullptr, &e.trace());
      audio_ = audio.get();
      return audio;
    };
    engine_ = std::make_unique<engine::Engine>(std::move(options));
    engine_->trace().addListener([this](std::string_view, const std::string& line) { trace_.push_back(line); });
  }

  engine::Engine& world() { return *engine_; }
  engine::KeyValueStore& store() { return *engine_->context().store; }
  engine::RecordingAudioEngine& audio() { return *audio_; }
  const std::vector<std::string>& trace() const { return trace_; }
  void frames(int n) { engine_->runFrames(n); }
  double now() const { return engine_->now(); }
  // Trace lines whose text contains every fragment.
  std::vector<std::string> traceWith(const std::vector<std::string>& fragments) const {
    return linesWith(trace_, fragments);
  }

 private:
  engine::RecordingAudioEngine* audio_ = nullptr;
  std::unique_ptr<engine::Engine> engine_;
  std::vector<std::string> trace_;
};

}  // namespace gametest
