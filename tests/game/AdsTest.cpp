// Banner placement and the interstitial loading screen on the simulated clock.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/SettingsKeys.h"
#include "game/bridge/HostChannel.h"
#include "game/bridge/NDKHelper.h"
#include "game/toolkit/Creation.h"
#include "game/toolkit/loadAd.h"
#include "tests/game/GameWorld.h"

namespace {

// Opens the protected loading screen parts of loadAd to the tests.
class Screen : public game::loadAd {
 public:
  static Screen* create() { return game::createWithBuildStep<Screen>(); }
  engine::ProgressTimer* bar() const { return progressBar_; }
  // A background that exists but has left the scene tree counts as taken down.
  bool loadingUp() const {
    return loadingBackground_ != nullptr && loadingBackground_->getParent() != nullptr;
  }
};

// Outgoing messages with the simulated time they were sent at.
class TimedChannel : public game::HostChannel {
 public:
  // The object installs itself on construction and uninstalls in its destructor, so messages are
  // recorded for exactly as long as it lives.
  explicit TimedChannel(std::function<double()> now) : now_(std::move(now)) { install(this); }
  ~TimedChannel() override { uninstall(this); }
  // Picks the method name out of the text without parsing the JSON: the name starts right after
  // the key and runs to the next quote, so {"calling_method_name":"hideAd"} is recorded as hideAd.
  // A message without the key is kept under an empty name, so it still counts in sent.
  void sendToHost(const std::string& json) override {
    const std::string key = "\"calling_method_name\":\"";
    auto at = json.find(key);
    std::string name = at == std::string::npos
                           ? ""
                           : json.substr(at + key.size(), json.find('"', at + key.size()) - at - key.size());
    sent.emplace_back(now_(), name);
  }
  std::vector<double> timesOf(const std::string& name) const {
    std::vector<double> out;
    for (const auto& [t, n] : sent)
      if (n == name) out.push_back(t);
    return out;
  }
  std::vector<std::pair<double, std::string>> sent;

 private:
  std::function<double()> now_;
};

class Ads : public gametest::GameWorld {
 protected:
  Screen* runScreen() {
    engine::Scene* scene = engine::Scene::create();
    Screen* screen = Screen::create();
    scene->addChild(screen);
    world().director().runWithScene(scene);
    frames(1);
    return screen;
  }
  // Runs frames until the simulated time reaches t (relative to start).
  void runUntil(double start, double t) {
    while (now() - start < t - 1e-9) frames(1);
  }
  // The clock is passed as a function because each message needs the time of its own sending, not
  // that of the fixture's construction.
  TimedChannel channel{[this] { return now(); }};
};

// On a device 1080 pixels high; a stored height outside 0..1080 leaves the scene whole.
TEST_F(Ads, KnownBannerSqueezesTheSceneFromTheBottom) {
  world().director().setFrameSize(engine::Size(1620, 1080));
  // A banner of 100 on 1080 pixels leaves 1 - 100/1080, about 0.907, of the height. The limits 0
  // and 1080 are valid and give 1 and 0, while 1081, -5 and the largest int fall back to 1.
  const std::pair<int, double> cases[] = {{100, 1 - 100.0 / 1080}, {0, 1}, {1080, 0}, {1081, 1}, {-5, 1},
                                          {2147483647, 1}};
  Screen* screen = runScreen();
  std::size_t errors = 0;
  int sink = engine::addLogSink(
      [&](engine::LogLevel level, const std::string&) { errors += engine::isError(level); });
  for (auto [banner, scale] : cases) {
    SCOPED_TRACE(banner);
    // With both keys stored the banner counts as known: each call sends "showAd" and no
    // "loadAdMobBanner". The next test leaves them unset and gets the request instead.
    store().setBoolForKey(game::keys::kScaleY, true);
    store().setIntegerForKey(game::keys::kAdData, banner);
    // Starting from 0.5, which no case expects, shows that loadBannerAd really writes the scale
    // even when the result is 1.
    screen->setScaleY(0.5f);
    errors = 0;
    screen->loadBannerAd(screen);
    EXPECT_NEAR(screen->getScaleY(), scale, 1e-6);
    EXPECT_EQ(screen->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(errors, (banner < 0 || banner > 1080) ? 1u : 0u);
  }
  // The sink refers to the local errors, so it has to go before the test returns.
  engine::removeLogSink(sink);
  EXPECT_EQ(channel.timesOf("showAd").size(), std::size(cases));
  EXPECT_TRUE(channel.timesOf("loadAdMobBanner").empty());
}

TEST_F(Ads, UnknownBannerIsRequestedOnceAndRegistered) {
  Screen* screen = runScreen();
  screen->loadBannerAd(screen);
  screen->loadBannerAd(screen);
  // Both calls send a request, but the second must not add another callback to the group, or
  // entries would pile up with every call.
  EXPECT_EQ(channel.timesOf("loadAdMobBanner").size(), 2u);
  int inGroup = 0;
  for (const game::NDKCallbackNode& n : game::NDKHelper::getSelectorList())
    inGroup += n.getGroup() == "bannerSel";
  EXPECT_EQ(inGroup, 1);
  EXPECT_EQ(screen->getScaleY(), 1.0f);
}

TEST_F(Ads, LaunchValuesGiveTheLevelStartTimeline) {
  store().setIntegerForKey(game::keys::kUseCase, 2);
  store().setIntegerForKey(game::keys::kLoad, 5);
  store().setIntegerForKey(game::keys::kShow, 1);
  Screen* screen = runScreen();
  double start = now();
  screen->loadInterAd(screen, nullptr);
  EXPECT_TRUE(screen->loadingUp());
  // The fallback is the opposite of the expected value, so a key that was never written fails the
  // check as well. The last line of this test does the same with true.
  EXPECT_TRUE(store().getBoolForKey(game::keys::kIsOnLoading, false));
  ASSERT_EQ(channel.timesOf("hideAd").size(), 1u);
  EXPECT_EQ(channel.timesOf("requestAdMobInterstitial").size(), 1u);

  runUntil(start, 7);
  std::vector<double> showStep = channel.timesOf("loadAdMobInterstitial");
  ASSERT_EQ(showStep.size(), 1u);
  // Messages go out on frame boundaries rather than at the exact second, hence the tolerance of
  // 1.5 / 30 = 0.05 s.
  EXPECT_NEAR(showStep[0] - start, 2.0, 1.5 / 30);
  std::vector<double> showAd = channel.timesOf("showAd");
  ASSERT_EQ(showAd.size(), 1u);
  EXPECT_NEAR(showAd[0] - start, 6.0, 1.5 / 30);
  EXPECT_FALSE(screen->loadingUp());
  EXPECT_FALSE(store().getBoolForKey(game::keys::kIsOnLoading, true));
}

TEST_F(Ads, TakedownComesTwoTenthsAfterTheBannerReturns) {
  Screen* screen = runScreen();
  double start = now();
  screen->loadInterAd(screen, nullptr);
  // No launch values are stored here, so the defaults set the timeline. The checks at 6.1 s and
  // 6.25 s bracket the takedown: the screen must still be up at the first and gone by the second.
  runUntil(start, 6.1);
  EXPECT_TRUE(screen->loadingUp());
  runUntil(start, 6.25);
  EXPECT_FALSE(screen->loadingUp());
}

TEST_F(Ads, LoadZeroFillsTheBarOneSecondAfterTheScreenIsShown) {
  store().setIntegerForKey(game::keys::kLoad, 0);
  Screen* screen = runScreen();
  double start = now();
  screen->loadInterAd(screen, nullptr);
  runUntil(start, 0.9);
  EXPECT_EQ(screen->bar()->getPercentage(), 0.0f);
  // Running 1/30 s past the full second lets the step due at 1.0 s take effect, yet stays well
  // short of the takedown at about 1.2 s.
  runUntil(start, 1.0 + 1.0 / 30);
  // The bar is full, and the 0.2 s takedown has not yet run.
  ASSERT_TRUE(screen->loadingUp());
  EXPECT_EQ(screen->bar()->getPercentage(), 100.0f);
}

TEST_F(Ads, CloseBeforeTheBarIsFullTakesTheScreenDownOnce) {
  Screen* screen = runScreen();
  double start = now();
  screen->loadInterAd(screen, nullptr);
  runUntil(start, 3);
  screen->onCloseReturn(screen, nullptr);
  EXPECT_FALSE(screen->loadingUp());
  EXPECT_FALSE(store().getBoolForKey(game::keys::kIsOnLoading, true));
  // Dropping what the opening and the close sent means that anything recorded from here on comes
  // from a timed step that outlived the close. Ten seconds is well past the six or so that the
  // default timeline takes.
  channel.sent.clear();
  runUntil(start, 10);
  EXPECT_TRUE(channel.sent.empty()) << "the timed takedown ran after the close";
}

TEST_F(Ads, UnknownUseCaseClosesLikeTheDefault) {
  store().setIntegerForKey(game::keys::kUseCase, 7);
  Screen* screen = runScreen();
  double start = now();
  screen->loadInterAd(screen, nullptr);
  runUntil(start, 6.5);
  EXPECT_FALSE(screen->loadingUp());
  // Exactly one "showAd" means the unknown value 7 still brings the banner back, and does so once.
  EXPECT_EQ(channel.timesOf("showAd").size(), 1u);
}

TEST_F(Ads, UseCaseThreeShowsAtOnceAndLeavesTheBarEmpty) {
  store().setIntegerForKey(game::keys::kUseCase, 3);
  Screen* screen = runScreen();
  double start = now();
  screen->loadInterAd(screen, nullptr);
  engine::ProgressTimer* bar = screen->bar();
  // The takedown may drop the last reference to the bar, so the test holds its own to read the
  // percentage afterwards and gives it back at the end.
  bar->retain();
  runUntil(start, 0.5);
  EXPECT_EQ(channel.timesOf("loadAdMobInterstitial").size(), 1u);
  EXPECT_FALSE(screen->loadingUp());
  EXPECT_EQ(bar->getPercentage(), 0.0f);
  bar->release();
}

}  // namespace
