#pragma once
// A fresh engine world for director, event and widget tests: an Engine with its null
// backends, a trace recorder, hook-counting layers and solid test images.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Trace.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace enginetest {

// Counts its lifecycle hooks and remembers the frame of each.
class HookLayer : public engine::Layer {
 public:
  static HookLayer* create() {
    auto* l = new HookLayer();
    l->init();
    l->autorelease();
    return l;
  }
  void onEnter() override {
    Layer::onEnter();
    ++entered;
  }
  void onEnterTransitionDidFinish() override {
    Layer::onEnterTransitionDidFinish();
    ++ready;
    if (onReady) onReady();
  }
  void onExit() override {
    ++exited;
    Layer::onExit();
  }
  int entered = 0, ready = 0, exited = 0;
  std::function<void()> onReady;
};

class DirectorWorld : public ::testing::Test {
 public:
  static engine::Engine::Options options(engine::Size frame = engine::Size(960, 640)) {
    engine::Engine::Options o;
    o.writablePath = ::testing::TempDir() + "director-world";
    o.frameSize = frame;
    return o;
  }

 protected:
  explicit DirectorWorld(engine::Engine::Options o = options()) : engine_(std::move(o)) {
    engine_.trace().addListener([this](std::string_view kind, const std::string& line) {
      events.push_back({std::string(kind), line});
    });
  }

  engine::Director& director() { return engine_.director(); }
  engine::EventDispatcher& dispatcher() { return engine_.events(); }
  void frames(int n) { engine_.runFrames(n); }

  // A scene holding one HookLayer; the layer is returned through `layer`.
  engine::Scene* sceneWithLayer(HookLayer** layer) {
    engine::Scene* scene = engine::Scene::create();
    HookLayer* l = HookLayer::create();
    scene->addChild(l);
    if (layer) *layer = l;
    return scene;
  }

  // A solid image of the given size under `name` in the texture cache.
  void addImage(const std::string& name, int w, int h) {
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4, 255);
    engine_.textures().addTexture(name, engine::Texture::createWithPixels(name, w, h, std::move(rgba)));
  }

  // Touch in design points (the default frame is 960 x 640, so view = design flipped).
  bool touch(engine::TouchPhase phase, float x, float y, int id = 0) {
    return director().handleTouch(phase, id, director().getOpenGLView()->convertToView(engine::Vec2(x, y)));
  }
  bool tap(float x, float y) {
    bool began = touch(engine::TouchPhase::Began, x, y);
    touch(engine::TouchPhase::Ended, x, y);
    return began;
  }

  std::vector<std::string> linesOf(const std::string& kind) const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e.kind == kind) out.push_back(e.line);
    return out;
  }

  struct Recorded {
    std::string kind, line;
  };
  engine::Engine engine_;
  std::vector<Recorded> events;
};

}  // namespace enginetest
