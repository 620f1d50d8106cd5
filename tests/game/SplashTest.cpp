// The splash screen on the simulated clock: the promotion reset, the fixed hand-over to
// the main menu, and the drop of rule requests still pending at the timeout.
#include <string>

#include "engine/scene/ParticleSystem.h"
#include "game/app/GameApplication.h"
#include "game/app/SettingsKeys.h"
#include "game/app/Splash.h"
#include "tests/game/ShellWorld.h"

namespace {

namespace keys = game::keys;

class SplashScreen : public gametest::ShellWorld {
 protected:
  // Launches the game and runs until the splash scene has been requested.
  double launchToSplash() {
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. Without a
    // splash scene the loop gives up at 2 simulated seconds.
    EXPECT_TRUE(world().launch(app_));
    while (traceWith({"\"ev\":\"scene\"", "Splash"}).empty() && now() < 2) frames(1);
    return now();
  }
  // Null when no scene runs, when it has no layer, or when its first layer is of another type, so
  // callers must check it.
  game::Splash* splash() {
    auto* scene = director().getRunningScene();
    return scene && !scene->getChildren().empty() ? dynamic_cast<game::Splash*>(scene->getChildren().front())
                                                  : nullptr;
  }
  // A member, so that the application lives through the whole test; it is destroyed before the
  // engine, which belongs to the base class.
  game::GameApplication app_;
};

TEST_F(SplashScreen, EveryStartForgetsThePromotionOfTheRunBefore) {
  // What an earlier run left behind.
  for (const char* key : {keys::kRulesMetaResponce, keys::kRulesExitMetaResponce, keys::kExitImagePath,
                          keys::kAdImagePath, keys::kNewImagePath})
    store().setStringForKey(key, "/old/value");
  // The seeds are the reverse of what the launch has to write, so a skipped reset shows up.
  store().setBoolForKey(keys::kLoadingImages, false);
  for (const char* key :
       {keys::kDownloadAdImageComplete, keys::kDownloadExitImageComplete, keys::kDownloadThumbImageComplete})
    store().setBoolForKey(key, true);

  // Has to be set before the launch, since the requests are already pending when launchToSplash()
  // returns. The held client keeps them, and nothing goes out to the network.
  world().context().contentServer = "http://content.invalid";
  launchToSplash();
  // The reset value is the text NULL; the empty fallback tells it from a missing key.
  for (const char* key : {keys::kRulesMetaResponce, keys::kRulesExitMetaResponce, keys::kExitImagePath,
                          keys::kAdImagePath, keys::kNewImagePath})
    EXPECT_EQ(store().getStringForKey(key, ""), "NULL") << key;
  EXPECT_TRUE(store().getBoolForKey(keys::kLoadingImages, false));
  for (const char* key :
       {keys::kDownloadAdImageComplete, keys::kDownloadExitImageComplete, keys::kDownloadThumbImageComplete})
    EXPECT_FALSE(store().getBoolForKey(key, true)) << key;
  // With the download flags cleared the fetcher asks for both files again.
  ASSERT_EQ(http().pending.size(), 2u);
  EXPECT_NE(http().pending[0].url.find("/vostrel_extra/universal/back_exit.xml"), std::string::npos);
  EXPECT_NE(http().pending[1].url.find("/vostrel_extra/universal/start_universal_landscape.txt"),
            std::string::npos);
}

TEST_F(SplashScreen, MainMenuFollowsSixSecondsAfterTheSplashWasBuiltPlusTheFade) {
  double built = launchToSplash();
  EXPECT_NEAR(built, 0.4, 1e-6);
  // 7 s covers the six-second wait and the half-second fade: with the splash at 0.4 the menu is
  // requested at 6.4 and ready at 6.9.
  runTo(built + 7);
  std::vector<double> menu = timesWith({"\"ev\":\"scene\"", "MainMenu"});
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_NEAR(menu[0] - built, 6.0, 1e-3);
  std::vector<double> ready = timesWith({"\"ev\":\"ready\"", "MainMenu"});
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_NEAR(ready[0] - menu[0], 0.5, 1e-3);
  EXPECT_EQ(countLogs("load next scene crash"), 1);
}

TEST_F(SplashScreen, LogoPlaysOnEntryThenPodiumAndJingleOneSecondLater) {
  double built = launchToSplash();
  runTo(built + 3);
  std::vector<double> ready = timesWith({"\"ev\":\"ready\"", "Splash"});
  ASSERT_EQ(ready.size(), 1u);
  std::vector<double> logo = timesWith({"\"ev\":\"anim\"", "timeLineSN", "\"loop\":false"});
  ASSERT_EQ(logo.size(), 1u);
  EXPECT_NEAR(logo[0], ready[0], 1e-3);
  std::vector<double> jingle = timesWith({"\"ev\":\"effect\"", "allPubSounds/vostrel.mp3"});
  ASSERT_EQ(jingle.size(), 1u);
  EXPECT_NEAR(jingle[0] - ready[0], 1.0, 1e-3);
  std::vector<double> podium = timesWith({"\"ev\":\"particle\"", "\"action\":\"reset\""});
  ASSERT_FALSE(podium.empty());
  EXPECT_NEAR(podium[0] - ready[0], 1.0, 1e-3);
}

TEST_F(SplashScreen, RuleRequestsStillPendingAtFiveSecondsAreDropped) {
  world().context().contentServer = "http://content.invalid";
  double built = launchToSplash();
  ASSERT_EQ(http().pending.size(), 2u);
  // Stops 0.1 s short of the timeout. The counter goes up on each cancelAll(), even with nothing
  // pending, so 0 means it was not called.
  runTo(built + 4.9);
  EXPECT_EQ(http().cancels, 0);
  EXPECT_EQ(http().pending.size(), 2u);
  runTo(built + 5.0 + 1.0 / 30);
  EXPECT_EQ(http().cancels, 1);
  EXPECT_TRUE(http().pending.empty());
  EXPECT_EQ(store().getStringForKey(keys::kRulesMetaResponce, ""), "NULL");
}

TEST_F(SplashScreen, EarlyLeaveKeepsRequestsAndMovesOnOnlyOnce) {
  double built = launchToSplash();
  runTo(built + 1);
  ASSERT_NE(splash(), nullptr);
  splash()->loadNextScene();
  splash()->loadNextScene();
  // Added after the hand-over has begun and never answered, so it would still be there to be lost
  // if the five-second timeout fired.
  http().get("http://content.invalid/rules", "Get Response", [](const engine::HttpResponse&) {});
  // Runs past both the timeout at 5 s and the regular hand-over at 6 s, so either would show in
  // the counts below.
  runTo(built + 8);
  std::vector<double> menu = timesWith({"\"ev\":\"scene\"", "MainMenu"});
  ASSERT_EQ(menu.size(), 1u);
  // One second passes between loadNextScene() and the menu request, so a call at 1 s gives 2.0.
  EXPECT_NEAR(menu[0] - built, 2.0, 1e-3);
  EXPECT_EQ(countLogs("load next scene crash"), 1);
  // The timeout died with the splash: nothing was cancelled.
  EXPECT_EQ(http().cancels, 0);
}

class SplashWithoutAssets : public gametest::ShellWorld {
 protected:
  SplashWithoutAssets() : ShellWorld("/nonexistent-moxelund-assets") {}
};

TEST_F(SplashWithoutAssets, MissingLogoIsReportedAndTheSplashStillMovesOn) {
  game::GameApplication app;
  ASSERT_TRUE(world().launch(app));
  // Counted from the start of the simulation: by the timing of the tests above the menu is due at
  // 0.4 + 6.0 = 6.4, which leaves about a second to spare.
  runTo(7.5);
  EXPECT_EQ(timesWith({"\"ev\":\"scene\"", "MainMenu"}).size(), 1u);
  bool named = false;
  // Other files are missing as well, so the logo may come at any place among the errors.
  for (const std::string& e : errors()) named = named || e.find("splashLandVostrel.csb") != std::string::npos;
  EXPECT_TRUE(named) << "no error names the missing logo scene";
}

}  // namespace
