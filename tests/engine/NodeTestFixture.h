#pragma once
// A small world for scene-graph tests: a current context with a pool, an action manager,
// a scheduler, a trace and a texture cache, a running root node, and frames of 1/30 s.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Trace.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/services/FileUtils.h"

namespace enginetest {

constexpr float kFrame = 1.0f / 30.0f;

class NodeWorld : public ::testing::Test {
 protected:
  NodeWorld() : files_("/nonexistent-root", "/tmp/"), textures_(files_) {
    context_.actions = &actions_;
    context_.scheduler = &scheduler_;
    context_.trace = &trace_;
    context_.textures = &textures_;
    context_.files = &files_;
    scope_ = std::make_unique<engine::ScopedContext>(context_);
    root_ = engine::Node::create();
    root_->onEnter();
    root_->onEnterTransitionDidFinish();
    trace_.addListener([this](std::string_view, const std::string& line) { traceLines.push_back(line); });
    logSink_ = engine::addLogSink([this](engine::LogLevel level, const std::string& text) {
      if (level == engine::LogLevel::Error) errors.push_back(text);
    });
  }

  ~NodeWorld() override {
    engine::removeLogSink(logSink_);
    root_->onExit();
    root_->cleanup();
    root_ = nullptr;
    pool_.drain();
    textures_.removeAllTextures();
  }

  // One frame as the director runs it: frame start, then the advance of actions and schedules.
  void frame() {
    scheduler_.beginFrame();
    scheduler_.update(kFrame);
    pool_.drain();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  engine::Texture* addTexture(const std::string& name, int w, int h) {
    engine::Texture* t =
        engine::Texture::createWithPixels(name, w, h, std::vector<std::uint8_t>(std::size_t(w * h * 4), 255));
    textures_.addTexture(name, t);
    return t;
  }

  engine::Node* root() { return root_.get(); }

  engine::AutoreleasePool pool_;
  engine::ActionManager actions_;
  engine::Scheduler scheduler_{&actions_};
  engine::Trace trace_;
  engine::FileUtils files_;
  engine::TextureCache textures_;
  engine::Context context_;
  std::unique_ptr<engine::ScopedContext> scope_;
  engine::RefPtr<engine::Node> root_;
  std::vector<std::string> traceLines;
  std::vector<std::string> errors;
  int logSink_ = 0;
};

}  // namespace enginetest
