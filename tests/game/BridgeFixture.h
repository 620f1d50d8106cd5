#pragma once
// A small engine world for bridge tests: memory store, action manager and scheduler,
// a recording outgoing channel, and a running target node that records its callbacks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Scheduler.h"
#include "engine/core/Ref.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/services/MemoryKeyValueStore.h"
#include "game/bridge/HostChannel.h"
#include "game/bridge/NDKHelper.h"

namespace bridgetest {

class RecordingChannel : public game::HostChannel {
 public:
  void sendToHost(const std::string& json) override { sent.push_back(json); }
  std::vector<std::string> sent;
};

// A target whose callbacks record the data they receive.
class Receiver : public engine::Node {
 public:
  static engine::RefPtr<Receiver> make() {
    engine::RefPtr<Receiver> r(new Receiver());
    r->release();  // the RefPtr holds the only reference
    r->onEnter();  // running, so its actions step
    return r;
  }
  void onMessage(engine::Node* node, void* data) {
    EXPECT_EQ(node, this);
    calls.emplace_back(static_cast<engine::Ref*>(data));
  }
  void onOther(engine::Node*, void* data) { otherCalls.emplace_back(static_cast<engine::Ref*>(data)); }

  std::vector<engine::RefPtr<engine::Ref>> calls;
  std::vector<engine::RefPtr<engine::Ref>> otherCalls;
};

// Renders an engine object of the value mapping: {k:v,...}, [a,...], "text", null.
std::string describe(engine::Ref* object);

class BridgeTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void frame();  // one frame of 1/30 s
  void clearRegistrations();
  void useDevice();  // a 1620 x 1080 device frame stretched over the design area

  engine::MemoryKeyValueStore store;
  engine::ActionManager actions;
  engine::Scheduler scheduler{&actions};
  engine::Context context;
  std::unique_ptr<engine::ScopedContext> scope;
  std::unique_ptr<engine::AutoreleasePool> pool;
  RecordingChannel channel;
  std::unique_ptr<engine::Director> director;
};

}  // namespace bridgetest
