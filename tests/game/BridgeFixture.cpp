/*
 * Sets up and takes down the engine world that the bridge tests share, and renders engine objects
 * as text for comparison. SetUp publishes the services through a scoped context, empties the
 * process-wide registration list and installs the recording channel. Tests that need a screen call
 * useDevice afterwards, and frame advances queued actions.
 */
#include "BridgeFixture.h"

#include "engine/core/Array.h"
#include "engine/core/Dictionary.h"
#include "engine/core/String.h"

namespace bridgetest {

std::string describe(engine::Ref* object) {
  if (!object) return "null";
  if (auto* s = dynamic_cast<engine::String*>(object)) return "\"" + s->getString() + "\"";
  std::string out;
  if (auto* a = dynamic_cast<engine::Array*>(object)) {
    out = "[";
    // The opening bracket already makes the size 1, so a comma is put before each element except
    // the first.
    for (const auto& e : *a) out += (out.size() > 1 ? "," : "") + describe(e.get());
    return out + "]";
  }
  if (auto* d = dynamic_cast<engine::Dictionary*>(object)) {
    out = "{";
    for (const auto& [k, v] : *d) out += (out.size() > 1 ? "," : "") + k + ":" + describe(v.get());
    return out + "}";
  }
  return "<other>";
}

void BridgeTest::SetUp() {
  context.store = &store;
  context.actions = &actions;
  context.scheduler = &scheduler;
  scope = std::make_unique<engine::ScopedContext>(context);
  pool = std::make_unique<engine::AutoreleasePool>();
  clearRegistrations();
  game::HostChannel::install(&channel);
}

void BridgeTest::useDevice() {
  director = std::make_unique<engine::Director>(context, pool.get());
  director->setOpenGLView(engine::View::create("thisGame", engine::Size(1620, 1080)));
  director->getOpenGLView()->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::ExactFit);
  context.director = director.get();
}

void BridgeTest::TearDown() {
  context.director = nullptr;
  // The director was given the pool's pointer, so it goes before the pool.
  director.reset();
  game::HostChannel::uninstall(&channel);
  clearRegistrations();
  pool.reset();
  actions.removeAllActions();
  scope.reset();
}

void BridgeTest::frame() {
  scheduler.beginFrame();
  scheduler.update(1.0f / 30.0f);
  // Draining comes last, so objects autoreleased during the update live until its end.
  pool->drain();
}

void BridgeTest::clearRegistrations() {
  while (!game::NDKHelper::getSelectorList().empty()) game::NDKHelper::RemoveAtIndex(0);
}

}  // namespace bridgetest
