/*
 * Builds the engine services a scene test needs around a temporary folder and puts them into a
 * context that lasts as long as the fixture. Tests put text files into the folder with write and
 * images straight into the texture cache, call the reader, and then look at errors_, which a log
 * sink fills, or traceLines_, which a trace listener fills. Actions advance when a test calls
 * frames.
 */
#pragma once
// A fresh world for scene-file tests: files in a temporary asset root, a texture cache
// preloaded with in-memory images, an action manager, a recorded trace and log.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Trace.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/services/FileUtils.h"

class SceneFileFixture : public ::testing::Test {
 protected:
  SceneFileFixture() : dir_(makeDir()), files_(dir_, dir_ + "/w/"), textures_(files_), reader_(files_) {
    context_.files = &files_;
    context_.textures = &textures_;
    context_.actions = &actions_;
    context_.trace = &trace_;
    context_.scenes = &reader_;
    trace_.addListener([this](std::string_view, const std::string& line) { traceLines_.push_back(line); });
    sink_ = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
      if (level == engine::LogLevel::Error) errors_.push_back(text);
    });
    engine::setLogToStderr(false);
  }
  ~SceneFileFixture() override {
    engine::setLogToStderr(true);
    // The sink writes to errors_ through this, so it has to go before the members do.
    engine::removeLogSink(sink_);
    std::filesystem::remove_all(dir_);
  }

  void write(const std::string& name, const std::string& text) {
    std::filesystem::path p = std::filesystem::path(dir_) / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  // An image the texture cache already holds, so sprites need no files.
  void addImage(const std::string& name, int w, int h) {
    textures_.addTexture(
        name, engine::Texture::createWithPixels(name, w, h, std::vector<std::uint8_t>(w * h * 4, 255)));
  }
  // Scene file text around a root node and an optional timeline (JSON fragments).
  static std::string scene(const std::string& root, const std::string& timeline = "") {
    std::string text = R"({"format": "moxelund-scene", "version": 1, "root": )" + root;
    if (!timeline.empty()) text += R"(, "timeline": )" + timeline;
    return text + "}";
  }
  void frames(int n) {
    // Thirty steps make one second.
    for (int i = 0; i < n; ++i) actions_.update(1.0f / 30);
  }
  bool errorMentions(const std::string& a, const std::string& b = "") const {
    // Both texts must be in the same error; an empty b is found in every string, so it adds no
    // condition.
    for (const std::string& e : errors_)
      if (e.find(a) != std::string::npos && e.find(b) != std::string::npos) return true;
    return false;
  }
  std::string errorsText() const {
    std::string all;
    for (const std::string& e : errors_) all += e + "\n";
    return all;
  }

  // Static because it runs in the initializer list, before any member exists.
  static std::string makeDir() {
    char pattern[] = "/tmp/mox-scenefile-XXXXXX";
    const char* d = mkdtemp(pattern);
    return d ? d : "/tmp";
  }

  // Members are built in this order and destroyed in reverse: dir_ comes before the services that
  // take it, and pool_ after them, so that what it still holds is released while they exist.
  std::string dir_;
  engine::FileUtils files_;
  engine::TextureCache textures_;
  engine::ActionManager actions_;
  engine::Trace trace_;
  engine::SceneReader reader_;
  engine::Context context_;
  engine::ScopedContext scope_{context_};
  engine::AutoreleasePool pool_;
  int sink_ = 0;
  std::vector<std::string> errors_;
  std::vector<std::string> traceLines_;
};
