// The desktop's simulated host side: traces, and answers on the simulated clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BridgeFixture.h"
#include "engine/core/Dictionary.h"
#include "engine/core/Log.h"
#include "engine/core/String.h"
#include "engine/core/Trace.h"
#include "game/bridge/SendMessageWithParams.h"
// The desktop host's sources are not part of the library; compile the one under test here.
#include "hosts/desktop/SimulatedHost.cpp"

namespace bridgetest {
namespace {

using testing::HasSubstr;

// Keeps the trace lines whose kind starts with "host_", in order, so a test can index them without
// counting whatever else is traced. The trace is stamped with the scheduler's total time, and it
// is in the context before a test body builds its host.
class SimulatedHostTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    trace.setClock([this] { return scheduler.getTotalTime(); });
    trace.addListener([this](std::string_view kind, const std::string& line) {
      if (kind.starts_with("host_")) lines.push_back(line);
    });
    context.trace = &trace;
    engine::setLogToStderr(false);
  }
  void TearDown() override {
    // The setting belongs to the engine and not to this fixture, so it would stay off for later
    // tests if it were not put back.
    engine::setLogToStderr(true);
    BridgeTest::TearDown();
  }
  // Every request carries the same single parameter; the expected JSON in the banner test depends
  // on it.
  void request(const char* name) {
    auto* params = engine::Dictionary::create();
    params->setObject(engine::String::create("loadADMob"), "bundleid");
    game::SendMessageWithParams(name, params);
  }
  // Counts from 1, so an answer in the first frame gives 1; -1 means that the limit passed without
  // a call. Earlier calls are not cleared, so the receiver must start with none.
  int framesUntilCalled(Receiver& r, int limit) {
    for (int i = 1; i <= limit; ++i) {
      frame();
      if (!r.calls.empty()) return i;
    }
    return -1;
  }

  engine::Trace trace;
  std::vector<std::string> lines;
};

TEST_F(SimulatedHostTest, AnswersABannerRequestOnTheNextFrameThroughTheIncomingPath) {
  useDevice();
  desktop::SimulatedHost host(context, {.bannerHeight = "50", .closeDelay = {}});
  auto r = Receiver::make();
  request("loadAdMobBanner");
  // As the game does: the registration follows the request.
  game::NDKHelper::AddSelector("bannerSel", "returnFromBanner", game::bridgeSelector(&Receiver::onMessage),
                               r.get());
  // An assertion and not an expectation, because lines[0] is read next.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0],
              HasSubstr(R"("ev":"host_out","name":"loadAdMobBanner","params":{"bundleid":"loadADMob"})"));
  EXPECT_FALSE(store.hasKey("adData")) << "no answer inside the request";
  frame();
  EXPECT_EQ(store.getIntegerForKey("adData"), 50);
  // One frame adds two lines: the answer coming in, then the hideAd message going out.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_THAT(lines[1], HasSubstr(R"("ev":"host_in","json":"{\"calling_method_name\":\"returnFromBanner\")"));
  EXPECT_THAT(lines[2], HasSubstr(R"("ev":"host_out","name":"hideAd","params":null)"));
}

TEST_F(SimulatedHostTest, ClosesAnInterstitialAfterTheConfiguredDelay) {
  desktop::SimulatedHost host(context, {.bannerHeight = {}, .closeDelay = 2.0f});
  auto r = Receiver::make();
  game::NDKHelper::AddSelector("AdSelectors", "onCloseReturn", game::bridgeSelector(&Receiver::onMessage),
                               r.get());
  request("requestAdMobInterstitial");  // not the show step: no answer
  request("loadAdMobInterstitial");
  // The limit of 90 frames is 3 s, well past the 2 s delay, so a late answer shows up as a wrong
  // count and not as -1.
  int frames = framesUntilCalled(*r, 90);
  // 2 s = 60 frames; the callback's action steps one frame after the message.
  EXPECT_GE(frames, 60);
  EXPECT_LE(frames, 62);
}

TEST_F(SimulatedHostTest, AnswersNothingWithoutOptionsAndStopsWhenDestroyed) {
  auto r = Receiver::make();
  game::NDKHelper::AddSelector("AdSelectors", "onCloseReturn", game::bridgeSelector(&Receiver::onMessage),
                               r.get());
  {
    // The inner block destroys this host before the next one is built.
    desktop::SimulatedHost silent(context, {});
    request("loadAdMobBanner");
    request("loadAdMobInterstitial");
    EXPECT_EQ(framesUntilCalled(*r, 120), -1);
  }
  {
    desktop::SimulatedHost host(context, {.bannerHeight = {}, .closeDelay = 1.0f});
    request("loadAdMobInterstitial");
  }
  EXPECT_EQ(game::HostChannel::active(), nullptr);
  // 60 frames are 2 s, twice the destroyed host's delay of 1 s.
  EXPECT_EQ(framesUntilCalled(*r, 60), -1) << "a destroyed host's answers are cancelled";
}

TEST_F(SimulatedHostTest, DeliverTracesAndDispatchesScriptMessages) {
  desktop::SimulatedHost host(context, {});
  auto r = Receiver::make();
  game::NDKHelper::AddSelector("AdSelectors", "returnFromAD", game::bridgeSelector(&Receiver::onMessage),
                               r.get());
  host.deliver(R"({"calling_method_name":"returnFromAD"})");
  // Text that does not parse is still traced, which gives two lines, but it reaches no receiver,
  // so there is one call.
  host.deliver("not json");
  frame();
  EXPECT_EQ(r->calls.size(), 1u);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[1], HasSubstr(R"("ev":"host_in","json":"not json")"));
}

}  // namespace
}  // namespace bridgetest
