// Feeds arbitrary bytes to the incoming host-message entry, as the JNI function and the
// `host` script command do, both raw and as the parameters of a registered message, then
// runs a frame so that queued callbacks walk the converted values.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Context.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Scheduler.h"
#include "engine/core/Array.h"
#include "engine/core/Dictionary.h"
#include "engine/core/Log.h"
#include "engine/core/String.h"
#include "engine/scene/Node.h"
#include "engine/services/MemoryKeyValueStore.h"
#include "game/bridge/HostChannel.h"
#include "game/bridge/HostMessageEntry.h"
#include "game/bridge/NDKHelper.h"

namespace {

class DiscardChannel : public game::HostChannel {
 public:
  void sendToHost(const std::string& json) override { sent += json.size(); }
  std::size_t sent = 0;
};

// Counts every value it receives, so the converted tree is really read.
class Target : public engine::Node {
 public:
  Target() { onEnter(); }
  void onMessage(engine::Node*, void* data) { seen += walk(static_cast<engine::Ref*>(data)); }
  static std::size_t walk(engine::Ref* object) {
    if (auto* s = dynamic_cast<engine::String*>(object)) return s->getString().size() + 1;
    std::size_t n = 1;
    if (auto* a = dynamic_cast<engine::Array*>(object))
      for (const auto& e : *a) n += walk(e.get());
    if (auto* d = dynamic_cast<engine::Dictionary*>(object))
      for (const auto& [k, v] : *d) n += k.size() + walk(v.get());
    return n;
  }
  std::size_t seen = 0;
};

struct World {
  engine::MemoryKeyValueStore store;
  engine::ActionManager actions;
  engine::Scheduler scheduler{&actions};
  engine::Context context;
  engine::AutoreleasePool pool;
  DiscardChannel channel;
  Target* target = new Target();

  World() {
    context.store = &store;
    context.actions = &actions;
    context.scheduler = &scheduler;
    engine::Context::setCurrent(&context);
    engine::setLogToStderr(false);
    game::HostChannel::install(&channel);
    auto selector = game::bridgeSelector(&Target::onMessage);
    for (const char* name : {"onCloseReturn", "returnFromAD", "returnFromBanner", "probe"})
      game::NDKHelper::AddSelector("fuzz", name, selector, target);
  }
  void frame() {
    scheduler.beginFrame();
    scheduler.update(1.0f / 30.0f);
    pool.drain();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  std::string text(reinterpret_cast<const char*>(data), size);
  game::handleHostMessageText(text);
  game::handleHostMessageText(R"({"calling_method_name":"probe","calling_method_params":)" + text + "}");
  world.frame();
  return 0;
}
