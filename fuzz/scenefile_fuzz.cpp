// Feeds arbitrary bytes to the scene-file parser; when they parse, plays the timeline over
// a tree of plain nodes with the file's names so binding and interpolation run too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Context.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/SceneParser.h"
#include "engine/scenefile/Timeline.h"

namespace {

// Copies only names and nesting, recursively, so the timeline can find its targets by name without
// loading images. An unnamed spec gets an empty name.
engine::Node* mirror(const engine::SceneNodeSpec& spec) {
  engine::Node* node = engine::Node::create();
  node->setName(spec.name.value_or(""));
  for (const engine::SceneNodeSpec& child : spec.children) node->addChild(mirror(child));
  return node;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::setLogToStderr(false);
  auto scene =
      engine::parseSceneFile("fuzz.csb", std::string_view(reinterpret_cast<const char*>(data), size));
  if (!scene) return 0;

  // Declared outside the inner block so that the manager and context outlive the nodes, the
  // timeline and the pool.
  engine::ActionManager actions;
  engine::Context context;
  context.actions = &actions;
  engine::ScopedContext scope(context);
  {
    engine::AutoreleasePool pool;
    engine::RefPtr<engine::Node> root = mirror(scene->root);
    root->onEnter();
    engine::Timeline* timeline = engine::Timeline::create(scene);
    root->runAction(timeline);
    // Seeks into the middle first, which needs interpolation between keyframes and not just their
    // stored values.
    timeline->gotoFrameAndPause(timeline->getDuration() / 2);
    for (const engine::AnimationRange& a : scene->timeline.animations) {
      timeline->play(a.name, true);
      // Four frames at 30 per second play about 0.13 s of each named range.
      for (int i = 0; i < 4; ++i) actions.update(1.0f / 30);
    }
    timeline->gotoFrameAndPlay(0);
    // Four coarse steps cover 2 s, so one update can jump over many frames.
    for (int i = 0; i < 4; ++i) actions.update(0.5f);
    root->onExit();
  }
  return 0;
}
