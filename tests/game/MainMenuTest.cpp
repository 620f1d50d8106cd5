// The main menu on the simulated clock: its entry, the opening choreography, the sparkle,
// the more-games and play buttons.
#include <string>
#include <vector>

#include "engine/scene/ParticleSystem.h"
#include "game/app/MainMenu.h"
#include "game/app/SettingsKeys.h"
#include "tests/game/ShellWorld.h"

namespace {

namespace keys = game::keys;
using engine::TouchPhase;
using engine::Vec2;

constexpr Vec2 kPlay{480, 60};
constexpr Vec2 kMoreGames{90, 45};
constexpr Vec2 kOpenSky{480, 330};
// Steps land on frame boundaries, and an action a callback starts steps first in the
// next frame: a time may come up to two frames late.
constexpr double kFrames2 = 2.1 / 30;

class MainMenuScreen : public gametest::ShellWorld {
 protected:
  game::MainMenu* startMenu() {
    menu_ = start<game::MainMenu>(game::MainMenu::createScene());
    started_ = now();
    return menu_;
  }
  // The overlay keeps scene touches off for its first 4 s.
  game::MainMenu* startLiveMenu() {
    startMenu();
    runTo(started_ + 4 + 1.0 / 30);
    return menu_;
  }
  engine::ParticleSystem* sparkle() { return menu_->getFingerTrail(); }
  game::MainMenu* menu_ = nullptr;
  double started_ = 0;
};

TEST_F(MainMenuScreen, EntryPlaysMusicHidesTheBannerAndMarksTheMenu) {
  store().setBoolForKey(keys::kSoundState, true);
  store().setBoolForKey(keys::kEffectState, true);
  store().setBoolForKey(keys::kIsAdShowing, true);
  startMenu();
  EXPECT_EQ(traceWith({"\"ev\":\"music\"", "\"action\":\"play\"", "sounds/bg.mp3"}).size(), 1u);
  EXPECT_TRUE(store().getBoolForKey(keys::kBannerAllowed, false));
  EXPECT_TRUE(store().getBoolForKey(keys::kIsOnMain, false));
  EXPECT_FALSE(store().getBoolForKey(keys::kIsAdShowing, true));
  EXPECT_EQ(traceWith({"\"ev\":\"host_out\"", "\"name\":\"hideAd\""}).size(), 1u);
  EXPECT_EQ(menu_->getScaleY(), 1.0f);
  EXPECT_FALSE(sparkle()->isActive());
}

TEST_F(MainMenuScreen, WithMusicOffTheEntryStartsNoMusic) {
  store().setBoolForKey(keys::kSoundState, false);
  startMenu();
  EXPECT_TRUE(traceWith({"\"ev\":\"music\"", "\"action\":\"play\""}).empty());
}

TEST_F(MainMenuScreen, OpeningChoreographyKeepsItsTimes) {
  store().setBoolForKey(keys::kEffectState, true);
  startMenu();
  runTo(started_ + 22);
  struct Step {
    const char* node;
    const char* animation;
    bool loop;
    double at;
  };
  const Step steps[] = {
      {"title", "anim1", true, 1.0},
      {"playBtn", "anim1", true, 1.0},
      {"moreGames", "anim1", true, 1.0},
      {"main", "wakingAnim1", false, 4.0},
      {"girlWalking", "walkAnim", true, 4.0},
      {"boyWalking", "walking", true, 4.0},
      {"main", "treeAnim", true, 6.0},
      {"girlBoyLoveAnim", "showFlower", false, 7.25},
      {"girlBoyLoveAnim", "girlPlayIngWithHairs", true, 12.42},
      {"boyFront", "breath", false, 14.67},
      {"boyFront", "smell", false, 18.0},
  };
  for (const Step& s : steps) {
    std::vector<double> at = timesWith({"\"ev\":\"anim\"", "\"node\":\"" + std::string(s.node) + "\"",
                                        "\"name\":\"" + std::string(s.animation) + "\"",
                                        std::string("\"loop\":") + (s.loop ? "true" : "false")});
    ASSERT_FALSE(at.empty()) << s.node << " " << s.animation;
    EXPECT_NEAR(at[0] - started_, s.at, kFrames2) << s.node << " " << s.animation;
  }
  std::vector<double> welcome = timesWith({"\"ev\":\"effect\"", "sounds/welcome.mp3"});
  ASSERT_EQ(welcome.size(), 1u);
  EXPECT_NEAR(welcome[0] - started_, 1.0, 0.02);
  // The breath-and-smell loop repeats every 6.33 s.
  std::vector<double> breath = timesWith({"\"ev\":\"anim\"", "\"node\":\"boyFront\"", "\"name\":\"breath\""});
  ASSERT_GE(breath.size(), 2u);
  EXPECT_NEAR(breath[1] - breath[0], 6.33, kFrames2);

  engine::Node* main = menu_->getMainNode();
  EXPECT_FALSE(main->getChildByName("girlWalking")->isVisible());
  EXPECT_FALSE(main->getChildByName("boyWalking")->isVisible());
  engine::Node* couple = main->getChildByName("girlBoyLoveAnim");
  EXPECT_TRUE(couple->isVisible());
  EXPECT_FALSE(couple->findDescendant("boyMainBone")->isVisible());
  EXPECT_NEAR(couple->getPositionX(), 200.92f, 1e-3);
  EXPECT_NEAR(couple->getPositionY(), 263.61f, 1e-3);
  engine::Node* boyFront = main->getChildByName("boyFront");
  EXPECT_TRUE(boyFront->isVisible());
  EXPECT_NEAR(boyFront->getPositionX(), 814.3f, 1e-3);
  EXPECT_NEAR(boyFront->getPositionY(), 288.33f, 1e-3);
}

TEST_F(MainMenuScreen, SparkleFollowsATouchOffTheButtonsUntilItIsLifted) {
  startLiveMenu();
  touch(TouchPhase::Began, kOpenSky);
  EXPECT_TRUE(sparkle()->isActive());
  EXPECT_EQ(sparkle()->getPosition(), kOpenSky);
  touch(TouchPhase::Moved, Vec2(300, 400));
  EXPECT_EQ(sparkle()->getPosition(), Vec2(300, 400));
  touch(TouchPhase::Ended, Vec2(300, 400));
  EXPECT_FALSE(sparkle()->isActive());
  EXPECT_EQ(countLogs("touchX 480.000000"), 2);
}

TEST_F(MainMenuScreen, MoreGamesOpensTheStoreSearchAndLeavesTheMenuInPlace) {
  store().setBoolForKey(keys::kEffectState, true);
  startLiveMenu();
  tap(kMoreGames);
  ASSERT_EQ(platform().urls.size(), 1u);
  EXPECT_EQ(platform().urls[0], "market://search?q=pub:Vostrel");
  EXPECT_EQ(traceWith({"\"ev\":\"effect\"", "sounds/selection.mp3"}).size(), 1u);
  EXPECT_FALSE(sparkle()->isActive()) << "a touch on a button never shows the sparkle";
  runTo(now() + 3);
  EXPECT_EQ(runningName(), "MainMenu");
  tap(kMoreGames);
  EXPECT_EQ(platform().urls.size(), 2u);
}

TEST_F(MainMenuScreen, TouchesDisabledIgnoreEveryButton) {
  startMenu();
  store().setBoolForKey(keys::kTouchState, false);
  tap(kMoreGames);
  tap(kPlay);
  touch(TouchPhase::Began, kOpenSky);
  EXPECT_TRUE(platform().urls.empty());
  EXPECT_FALSE(sparkle()->isActive());
  runTo(started_ + 3);
  EXPECT_EQ(runningName(), "MainMenu");
}

TEST_F(MainMenuScreen, PlayRequestsTheBannerAndOpensTheSelectionOnce) {
  startMenu();
  runTo(started_ + 2);
  tap(kPlay);  // still inside the overlay's guard
  EXPECT_FALSE(store().getBoolForKey(keys::kTouchState, true));
  runTo(started_ + 4.1);
  EXPECT_EQ(runningName(), "MainMenu");
  EXPECT_TRUE(traceWith({"\"ev\":\"effect\"", "sounds/selection.mp3"}).empty());
  double pressed = now();
  tap(kPlay);
  tap(kPlay);  // the first press removed every listener
  EXPECT_FALSE(store().getBoolForKey(keys::kTouchState, true));
  EXPECT_FALSE(sparkle()->isActive());
  engine::Node* burst = menu_->getMainNode()->getChildByName("Particle_3");
  EXPECT_TRUE(burst->isVisible());
  EXPECT_TRUE(dynamic_cast<engine::ParticleSystem*>(burst)->isActive());
  EXPECT_TRUE(traceWith({"\"ev\":\"host_out\"", "loadAdMobBanner"}).empty());

  runTo(pressed + 1.2);
  // The selection's exit menu asks for the banner again as it is built, in the same frame.
  std::vector<double> banner = timesWith({"\"ev\":\"host_out\"", "loadAdMobBanner"});
  ASSERT_FALSE(banner.empty());
  EXPECT_NEAR(banner[0] - pressed, 1.0 + 1.0 / 30, 0.02);  // the press lands in the next frame
  std::vector<double> showAd = timesWith({"\"ev\":\"host_out\"", "\"name\":\"showAd\""});
  ASSERT_FALSE(showAd.empty());
  EXPECT_NEAR(showAd[0], banner[0], 1e-6);
  EXPECT_FALSE(store().getBoolForKey(keys::kIsOnMain, true));
  EXPECT_EQ(runningName(), "GamePlaySceneSelection");
  runTo(pressed + 3);
  EXPECT_EQ(timesWith({"\"ev\":\"scene\""}).size(), 2u) << "the menu and one selection";
}

TEST_F(MainMenuScreen, PlayWithAKnownBannerSqueezesTheMenuAtOnce) {
  store().setBoolForKey(keys::kScaleY, true);
  store().setIntegerForKey(keys::kAdData, 64);
  startLiveMenu();
  tap(kPlay);
  runTo(now() + 1.1);
  EXPECT_TRUE(traceWith({"\"ev\":\"host_out\"", "loadAdMobBanner"}).empty());
  EXPECT_NEAR(menu_->getScaleY(), 0.9f, 1e-5);
}

}  // namespace
