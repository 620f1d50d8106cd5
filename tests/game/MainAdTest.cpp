// The main-menu promotion overlay on the simulated clock, inside a running main menu:
// the 4 s guard, the rules reply, the thumbnail cycle, the promotion image, the privacy
// dialog and the exit dialog on the back key.
#include <string>
#include <vector>

#include "engine/events/KeyCode.h"
#include "engine/render/PngWriter.h"
#include "engine/scene/Sprite.h"
#include "engine/services/FileUtils.h"
#include "game/ads/mainAd.h"
#include "game/app/MainMenu.h"
#include "game/app/SettingsKeys.h"
#include "tests/game/ShellWorld.h"

namespace {

namespace keys = game::keys;
using engine::Vec2;

// Runs the main menu with its promotion overlay, answers the overlay's web request by hand and
// checks the outcome through the settings store, the event trace and the opened store addresses.
// Order matters: rules and image settings are stored before startMenu, because the request goes
// out while the menu is built. Then answerAll delivers the reply, and the clock has to pass the 4
// s guard before a tap or the back key has effect. A 200 reply makes the overlay apply the rules
// already in the store, even when its body is empty. Rules are key=value fields separated by "|",
// with commas inside the app list.
constexpr const char* kRules =
    "r0=off|r1=off|useCase=1|load=3|show=2|apps=com.new.a,com.new.b,com.new.c,com.new.d|"
    "thumb=http://content.invalid/newImage.png|promo=com.promo.app|img=http://content.invalid/adImage.png";

class Overlay : public gametest::ShellWorld {
 protected:
  // Set in the constructor so that it is in place before any test builds the menu.
  Overlay() { world().context().contentServer = "http://content.invalid"; }

  game::mainAd* startMenu() {
    menu_ = start<game::MainMenu>(game::MainMenu::createScene());
    // The guard times in the tests count from this moment, taken once the menu is up.
    started_ = now();
    // Null if the menu's overlay is of another type; the first test asserts that it is not.
    overlay_ = dynamic_cast<game::mainAd*>(menu_->getOverlay());
    return overlay_;
  }
  // A downloaded image as the fetcher leaves it in the writable directory.
  std::string writeImage(const std::string& name, int size) {
    // The buffer holds size x size pixels of 4 bytes, so a 300 pixel image takes 360000 bytes. The
    // path comes back even if writing fails, and the failure is reported by the check.
    std::string path = world().files().getWritablePath() + name;
    std::vector<std::uint8_t> rgba(std::size_t(size) * std::size_t(size) * 4, 200);
    EXPECT_TRUE(engine::writePng(path, rgba, size, size));
    return path;
  }
  // Call this before startMenu: with nothing stored at that point, no request is sent and there is
  // no reply to answer.
  void storeRules(const std::string& text) { store().setStringForKey(keys::kRulesMetaResponce, text); }
  // The key is only queued here; the frame that follows delivers it, so the caller can check the
  // result straight away.
  void back() {
    world().queueKeyReleased(engine::KeyCode::Back);
    frames(1);
  }
  // The bounding box is in the parent's space, so the node must have a parent to convert its
  // centre to a world point.
  void tapNode(engine::Node* node) {
    engine::Rect box = node->getBoundingBox();
    tap(node->getParent()->convertToWorldSpace(Vec2(box.getMidX(), box.getMidY())));
  }
  std::vector<std::string> hostOut() const {
    std::vector<std::string> names;
    // The marker before the value is 8 characters long. If it starts at 20, the value starts at
    // 28, and with the closing quote at 34 the length is 34 - 20 - 8 = 6, as for "showAd". A
    // host_out line must have a name field for this to hold.
    for (const std::string& line : traceWith({"\"ev\":\"host_out\""}))
      names.push_back(line.substr(line.find("\"name\":\"") + 8, line.find('"', line.find("\"name\":\"") + 8) -
                                                                    line.find("\"name\":\"") - 8));
    return names;
  }
  game::MainMenu* menu_ = nullptr;
  game::mainAd* overlay_ = nullptr;
  double started_ = 0;
};

TEST_F(Overlay, WithoutStoredRulesOnlyThePrivacyButtonShowsOnceTheGuardEnds) {
  startMenu();
  ASSERT_NE(overlay_, nullptr);
  EXPECT_TRUE(http().pending.empty()) << "nothing stored, nothing fetched";
  EXPECT_TRUE(overlay_->getPrivacyBtn()->isVisible());
  EXPECT_FALSE(overlay_->getAd()->isVisible());
  EXPECT_FALSE(overlay_->getNewImg()->isVisible());
  runTo(started_ + 3.9);
  // The default passed in is the opposite of the expected value, so a key that was never written
  // fails the check. The other store checks use defaults the same way.
  EXPECT_FALSE(store().getBoolForKey(keys::kTouchState, true));
  // Just past the 4 s mark, while the check above sits just before it; together they pin the end
  // of the guard.
  runTo(started_ + 4.0 + 1.0 / 30);
  EXPECT_FALSE(overlay_->isBusy());
  EXPECT_TRUE(store().getBoolForKey(keys::kTouchState, false));
  EXPECT_FALSE(store().getBoolForKey(keys::kIsAdShowing, true));
}

// The first 4 s after building block everything, the back key too: it neither opens the
// exit dialog nor, pressed twice, gives scene touch back before the guard ends.
TEST_F(Overlay, TheGuardBlocksTheBackKeyForItsFourSeconds) {
  startMenu();
  runTo(started_ + 1.5);
  back();
  EXPECT_FALSE(overlay_->isShown());
  back();
  EXPECT_FALSE(overlay_->isShown());
  EXPECT_TRUE(overlay_->isBusy());
  EXPECT_FALSE(store().getBoolForKey(keys::kTouchState, true));
  EXPECT_TRUE(traceWith({"\"ev\":\"anim\"", "\"name\":\"exitIn\""}).empty());
  // The same key works after the guard, so the two earlier presses were held back by it and not
  // lost on the way.
  runTo(started_ + 4.1);
  back();
  EXPECT_TRUE(overlay_->isShown());
}

TEST_F(Overlay, BackOpensTheExitDialogAndBackAgainClosesItOnTheMainScreen) {
  startMenu();
  ASSERT_NE(overlay_->getExitRoot(), nullptr);
  runTo(started_ + 4.1);
  back();
  EXPECT_TRUE(overlay_->isShown());
  EXPECT_FALSE(store().getBoolForKey(keys::kTouchState, true));
  EXPECT_EQ(traceWith({"\"ev\":\"anim\"", "\"name\":\"exitIn\""}).size(), 1u);
  // Counted while the dialog is open, so the entries from this index on are those sent by closing
  // it.
  std::size_t sentBefore = hostOut().size();
  back();
  EXPECT_FALSE(overlay_->isShown());
  EXPECT_EQ(traceWith({"\"ev\":\"anim\"", "\"name\":\"exitOut\""}).size(), 1u);
  // On the main menu the close ends with the banner hidden and the menu unsqueezed.
  std::vector<std::string> sent = hostOut();
  // Guards the indexing below and requires at least two events: showAd comes first and hideAd
  // last, which leaves the banner hidden.
  ASSERT_GE(sent.size(), sentBefore + 2);
  EXPECT_EQ(sent[sentBefore], "showAd");
  EXPECT_EQ(sent.back(), "hideAd");
  EXPECT_EQ(menu_->getScaleY(), 1.0f);
}

TEST_F(Overlay, ExitDialogNoClosesAndYesEndsTheGame) {
  startMenu();
  runTo(started_ + 4.1);
  back();
  tapNode(overlay_->getExitText()->getChildByName("no"));
  EXPECT_FALSE(overlay_->isShown());
  // The "no" button closed the dialog, so it has to be opened again before "yes" can be tapped.
  back();
  tapNode(overlay_->getExitText()->getChildByName("yes"));
  EXPECT_TRUE(director().isEnded());
  EXPECT_EQ(platform().exitStatus, 0);
}

TEST_F(Overlay, FailedRulesReplyLeavesOnlyThePrivacyButton) {
  storeRules(kRules);
  startMenu();
  ASSERT_EQ(http().pending.size(), 1u);
  EXPECT_NE(http().pending[0].url.find("/vostrel_extra/universal/start_universal_landscape.txt"),
            std::string::npos);
  EXPECT_TRUE(overlay_->isPolicyShown()) << "pending until the reply is handled";
  http().answerAll(404, "");
  EXPECT_FALSE(overlay_->isPolicyShown());
  // The thumbnail is checked by its opacity here, where the test without stored rules checks its
  // visible flag.
  EXPECT_EQ(overlay_->getNewImg()->getOpacity(), 0);
  EXPECT_TRUE(overlay_->getPrivacyBtn()->isVisible());
  EXPECT_FALSE(store().getBoolForKey(keys::kIsAdShowing, true));
  // The stored rules say useCase=1, so a 0 here shows that the failed reply kept them from being
  // applied.
  EXPECT_EQ(store().getIntegerForKey(keys::kUseCase, 0), 0) << "nothing parsed";
}

TEST_F(Overlay, RulesReplyAppliesTheStoredRulesAndCyclesTheThumbnail) {
  storeRules(kRules);
  store().setBoolForKey(keys::kDownloadThumbImageComplete, true);
  // At 300 pixels a side the image divides into four 150 x 150 frames, two by two.
  store().setStringForKey(keys::kNewImagePath, writeImage("newImage.png", 300));
  startMenu();
  http().answerAll(200, kRules);
  EXPECT_EQ(store().getIntegerForKey(keys::kUseCase, 0), 1);
  EXPECT_EQ(store().getIntegerForKey(keys::kLoad, 0), 3);
  EXPECT_EQ(store().getIntegerForKey(keys::kShow, 0), 2);
  EXPECT_TRUE(store().getBoolForKey(keys::kIsAdShowing, false));
  engine::Sprite* thumb = overlay_->getNewImg();
  EXPECT_TRUE(thumb->isVisible());
  EXPECT_EQ(thumb->getOpacity(), 255);
  // The first picture is not the one index 0 gets later: the cycle starts on the rectangle at (0,
  // 150), which returns at index 2, while index 0 shows (0, 0) once the cycle wraps.
  EXPECT_EQ(thumb->getTextureRect(), engine::Rect(0, 150, 150, 150));

  // Listed from the first change on, so entry 0 belongs to index 1 and entry 3 to index 0.
  const engine::Rect frames4[] = {
      {150, 0, 150, 150}, {0, 150, 150, 150}, {150, 150, 150, 150}, {0, 0, 150, 150}};
  double from = now();
  for (int step = 0; step < 5; ++step) {
    // Steps come every 0.7 s from the reply, with a thirtieth of a second to spare. The fifth, at
    // 3.5 s, goes past the wrap: the index is 5 % 4 = 1 and the rectangle is entry 0 again.
    runTo(from + 0.7 * (step + 1) + 1.0 / 30);
    EXPECT_EQ(overlay_->getThumbIndex(), (step + 1) % 4) << "step " << step;
    EXPECT_EQ(thumb->getTextureRect(), frames4[step % 4]) << "step " << step;
  }

  // The thumbnail opens the new app shown now.
  runTo(started_ + 4.1);
  // Read right before the tap because the cycle goes on. The index picks from the app list in
  // order, so index 2 must open com.new.c.
  int index = overlay_->getThumbIndex();
  tapNode(thumb);
  ASSERT_FALSE(platform().urls.empty());
  EXPECT_EQ(platform().urls.back(), "market://details?id=com.new." + std::string(1, char('a' + index)));
}

TEST_F(Overlay, PromotionImageComesInAndOpensThePromotedApp) {
  storeRules(kRules);
  store().setBoolForKey(keys::kDownloadAdImageComplete, true);
  store().setStringForKey(keys::kAdImagePath, writeImage("adImage.png", 64));
  startMenu();
  http().answerAll(200, kRules);
  runTo(started_ + 4.1);
  EXPECT_EQ(traceWith({"\"ev\":\"anim\"", "\"name\":\"adIncoming\""}).size(), 1u);
  tapNode(overlay_->getAd());
  EXPECT_TRUE(platform().urls.empty()) << "the store opens after the slide-out";
  // Gives the slide-out time to end, since the address is opened only after it.
  runTo(now() + 0.6);
  ASSERT_EQ(platform().urls.size(), 1u);
  EXPECT_EQ(platform().urls[0], "market://details?id=com.promo.app");
  EXPECT_FALSE(store().getBoolForKey(keys::kIsAdShowing, true));
  EXPECT_EQ(runningName(), "MainMenu") << "the menu behind did not take the touch";
}

TEST_F(Overlay, WithOnlyRuleOneOnThePrivacyDialogComesInInstead) {
  storeRules("r0=off|r1=on|u=2|l=5|s=1|apps=|thumb=|promo=com.promo.app|img=");
  // The promotion image is ready just as in the test above, so r1=on alone must be what puts the
  // privacy dialog in its place.
  store().setBoolForKey(keys::kDownloadAdImageComplete, true);
  store().setStringForKey(keys::kAdImagePath, writeImage("adImage.png", 64));
  startMenu();
  http().answerAll(200, "");
  // The dialog does not wait for the guard to end; it comes in within a few frames of the reply.
  frames(4);
  EXPECT_TRUE(overlay_->isPolicyShown());
  EXPECT_EQ(traceWith({"\"ev\":\"anim\"", "\"name\":\"policyInComing\""}).size(), 1u);
  EXPECT_TRUE(traceWith({"\"ev\":\"anim\"", "\"name\":\"adIncoming\""}).empty());
}

TEST_F(Overlay, RemoteIdentifierThatIsNotAStoreIdOpensNothing) {
  // The promo value contains a quote, a semicolon and a space, which do not belong in a store id.
  storeRules("r0=off|r1=off|u=2|l=5|s=1|apps=|thumb=|promo=x\";rm -rf|img=");
  store().setBoolForKey(keys::kDownloadAdImageComplete, true);
  store().setStringForKey(keys::kAdImagePath, writeImage("adImage.png", 64));
  startMenu();
  http().answerAll(200, "");
  runTo(started_ + 4.1);
  tapNode(overlay_->getAd());
  // The same wait after which a valid id has opened its address, so an empty list means the id was
  // refused and not merely late.
  runTo(now() + 0.6);
  EXPECT_TRUE(platform().urls.empty());
  EXPECT_FALSE(errors().empty());
}

TEST_F(Overlay, PrivacyDialogOpensFromItsButtonAndClosesWithBack) {
  startMenu();
  runTo(started_ + 4.1);
  tapNode(overlay_->getPrivacyBtn());
  EXPECT_TRUE(overlay_->isPolicyShown());
  EXPECT_FALSE(overlay_->getPrivacyBtn()->isVisible());
  EXPECT_TRUE(store().getBoolForKey(keys::kIsAdShowing, false));
  EXPECT_EQ(traceWith({"\"ev\":\"anim\"", "\"name\":\"policyInComing\""}).size(), 1u);
  runTo(now() + 1);
  back();
  EXPECT_FALSE(overlay_->isPolicyShown());
  EXPECT_FALSE(overlay_->isShown()) << "back closed the privacy dialog, not opened the exit dialog";
  EXPECT_TRUE(overlay_->getPrivacyBtn()->isVisible());
  // The dialog counts as closed at once, but the showing flag and the scene's touch are checked
  // only after its way out has had time to finish.
  runTo(now() + 0.6);
  EXPECT_FALSE(store().getBoolForKey(keys::kIsAdShowing, true));
  EXPECT_TRUE(store().getBoolForKey(keys::kTouchState, false));
}

TEST_F(Overlay, PrivacyLinkOpensThePolicyPage) {
  startMenu();
  runTo(started_ + 4.1);
  tapNode(overlay_->getPrivacyBtn());
  runTo(now() + 1);
  // The link sits inside the dialog's "modal" node, so it is looked up in two steps from the
  // overlay's root.
  tapNode(overlay_->getRoot()->getChildByName("modal")->getChildByName("link"));
  ASSERT_EQ(platform().urls.size(), 1u);
  EXPECT_EQ(platform().urls[0], game::mainAd::kPrivacyPage);
  // Following the link also closes the dialog, with no need for the back key.
  EXPECT_FALSE(overlay_->isPolicyShown());
}

}  // namespace
