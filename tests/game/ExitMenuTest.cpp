// The exit dialog on a test scene that hosts it, on the simulated clock: the back key,
// the plain and wide layouts, the buttons, the busy guard and ending the game.
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/KeyCode.h"
#include "engine/render/PngWriter.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "game/ads/Promotion.h"
#include "game/ads/exitMenu.h"
#include "game/app/SettingsKeys.h"
#include "game/bridge/HostChannel.h"
#include "game/toolkit/Creation.h"
#include "game/toolkit/loadAd.h"
#include "tests/game/ShellWorld.h"

namespace {

namespace keys = game::keys;
using engine::Vec2;

// The owning scene: a layer with a menu and a touch listener of its own.
class Host : public game::loadAd {
 public:
  static Host* create() { return game::createWithBuildStep<Host>(); }
  bool init() override {
    if (!loadAd::init()) return false;
    menu = engine::Menu::create();
    addChild(menu, 10);
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](engine::Touch*, engine::Event*) {
      ++touchesHeard;
      // Counts the touch without claiming it, so the listener can sit under the dialog and show
      // whether touches still get through to the scene.
      return false;
    };
    engine::Context::current().events->addEventListenerWithSceneGraphPriority(touches, this);
    return true;
  }
  engine::Menu* menu = nullptr;
  int touchesHeard = 0;
};

// Stands in as the host channel for as long as it lives and keeps only the names of the messages,
// in the order they were sent.
class SentMessages : public game::HostChannel {
 public:
  SentMessages() { install(this); }
  ~SentMessages() override { uninstall(this); }
  void sendToHost(const std::string& json) override {
    const std::string key = "\"calling_method_name\":\"";
    // Steps past the 23 characters of the key to the start of the value. In
    // {"calling_method_name":"hideAd"} the key is at 1, the value starts at 24 and its closing
    // quote is at 30, so 6 characters are kept. The message must contain the key in exactly this
    // spelling.
    auto at = json.find(key) + key.size();
    names.push_back(json.substr(at, json.find('"', at) - at));
  }
  std::vector<std::string> names;
};

// Four identifiers for a sheet of two rows and two columns, read as row * 2 + column. The first
// column holds the plain ones (0 and 2), the second the ones with "&" or a space (1 and 3), so a
// test knows what to expect whichever row is drawn.
constexpr const char* kExitText =
    "<ids>com.e.zero,bad&id,com.e.two,bad id</ids><img>http://content.test/s.png</img>";

class ExitDialog : public gametest::ShellWorld {
 protected:
  // The promotion state is a single shared instance; it is reset on both sides of a test so that
  // nothing fetched in one reaches another.
  ExitDialog() { game::Promotion::resetInstance(); }
  ~ExitDialog() override { game::Promotion::resetInstance(); }

  // Anything the dialog reads while it is being built, such as the stored settings, the frame size
  // or the content server, must be set before this call. The time is kept because the wide
  // layout's three seconds are measured from here.
  game::exitMenu* build() {
    engine::Scene* scene = engine::Scene::create();
    host_ = Host::create();
    scene->addChild(host_);
    director().runWithScene(scene);
    dialog_ = game::exitMenu::createExitMenu(host_->menu, host_);
    host_->addChild(dialog_, 100);
    built_ = now();
    return dialog_;
  }
  // Stored state for the wide layout: a fetched exit file and a real 400 x 400 sheet.
  void prepareWide(const std::string& imagePath = "sheet") {
    world().context().contentServer = "http://content.test";
    store().setBoolForKey(keys::kDownloadExitImageComplete, true);
    store().setStringForKey(keys::kRulesExitMetaResponce, kExitText);
    std::string path = world().files().getWritablePath() + "exitImage.png";
    ASSERT_TRUE(engine::writePng(path, std::vector<std::uint8_t>(400 * 400 * 4, 128), 400, 400));
    // "sheet" stands for the path of the file just written; any other value is stored as it is,
    // which lets a case name a missing file.
    store().setStringForKey(keys::kExitImagePath, imagePath == "sheet" ? path : imagePath);
  }
  // Answers the dialog's own request for the exit file.
  void answerExitFile(long status) {
    for (auto it = http().pending.begin(); it != http().pending.end(); ++it) {
      if (it->url.find("back_exit.xml") == std::string::npos) continue;
      // The request is copied first because erasing it destroys the stored one, callback included.
      // It is erased before the callback runs, so the callback finds it no longer pending.
      gametest::HeldHttpClient::Request request = *it;
      http().pending.erase(it);
      // The body is the valid exit text whatever the status, so with a 404 only the status and the
      // success flag tell the dialog that the fetch failed.
      request.callback({request.url, request.tag, status == 200, status, kExitText, ""});
      return;
    }
    ADD_FAILURE() << "no exit file request pending";
  }
  void back(engine::KeyCode key = engine::KeyCode::Back) {
    world().queueKeyReleased(key);
    frames(1);
  }
  // The world centre of a button under "text".
  Vec2 centreOf(const char* name) {
    engine::Node* text = dialog_->getText();
    engine::Node* button = text ? text->getChildByName(name) : nullptr;
    if (!button) {
      // The failure does not stop the test; the caller goes on with the point (0, 0).
      ADD_FAILURE() << "no button " << name;
      return Vec2();
    }
    engine::Rect box = button->getBoundingBox();
    // A bounding box is given in the parent's space, so the conversion goes through "text" and not
    // through the button itself.
    return text->convertToWorldSpace(Vec2(box.getMidX(), box.getMidY()));
  }
  void openFully() {
    back();
    frames(20);  // "exitIn" is 0.5 s
  }
  // A state that was never stored counts as touch on.
  bool touchOn() { return store().getBoolForKey(keys::kTouchState, true); }
  int animations(const char* name) { return int(traceWith({"\"ev\":\"anim\"", name}).size()); }

  SentMessages sent_;
  Host* host_ = nullptr;
  game::exitMenu* dialog_ = nullptr;
  double built_ = 0;
};

TEST_F(ExitDialog, PlainDialogOpensWithBackAndNoClosesIt) {
  build();
  ASSERT_NE(dialog_->getRoot(), nullptr);
  EXPECT_FALSE(dialog_->isWideLayout());
  EXPECT_FALSE(dialog_->isBusy());  // the plain layout answers at once
  EXPECT_EQ(dialog_->getText()->getChildByName("Sprite_1")->getPosition(), Vec2(260, 250));
  EXPECT_EQ(dialog_->getRoot()->getPosition(), Vec2(480, 320));
  EXPECT_EQ(dialog_->getRoot()->getGlobalZOrder(), 20);

  // Building may already have sent messages; they are dropped so that the list compared below
  // holds only what the back key caused.
  sent_.names.clear();
  back();
  EXPECT_TRUE(dialog_->isShown());
  EXPECT_FALSE(host_->menu->isEnabled());
  EXPECT_FALSE(touchOn());
  EXPECT_EQ(sent_.names, std::vector<std::string>{"hideAd"});
  EXPECT_EQ(animations("exitIn"), 1);
  frames(20);

  int heard = host_->touchesHeard;
  tap(centreOf("no"));
  EXPECT_FALSE(dialog_->isShown());
  EXPECT_TRUE(host_->menu->isEnabled());
  EXPECT_EQ(animations("exitOut"), 1);
  EXPECT_EQ(host_->touchesHeard, heard + 1);  // the dialog never claims a touch
  // Scene touch comes back 0.5 s after the close.
  double closed = now();
  EXPECT_FALSE(touchOn());
  runTo(closed + 0.4);
  EXPECT_FALSE(touchOn());
  runTo(closed + 0.6);
  EXPECT_TRUE(touchOn());
}

TEST_F(ExitDialog, BackTwiceQuicklyClosesAndOnlyBackKeysCount) {
  build();
  back(engine::KeyCode::Enter);
  EXPECT_FALSE(dialog_->isShown());
  back();
  // Comes one frame after the opening, while "exitIn" is still running, and Backspace counts as a
  // back key just as Back does.
  back(engine::KeyCode::Backspace);
  EXPECT_FALSE(dialog_->isShown());
  EXPECT_TRUE(host_->menu->isEnabled());
  EXPECT_EQ(animations("exitOut"), 1);
}

TEST_F(ExitDialog, OnTheMainMenuClosingShowsThenHidesTheBannerAtFullHeight) {
  director().setFrameSize(engine::Size(1620, 1080));
  store().setBoolForKey(keys::kScaleY, true);
  store().setIntegerForKey(keys::kAdData, 100);
  store().setBoolForKey(keys::kIsOnMain, true);
  build();
  EXPECT_EQ(host_->getScaleY(), 1.0f);
  back();
  // Cleared between opening and closing, so the first and last names checked below both belong to
  // the close. Messages in between are left open.
  sent_.names.clear();
  back();
  ASSERT_FALSE(sent_.names.empty());
  EXPECT_EQ(sent_.names.front(), "showAd");
  EXPECT_EQ(sent_.names.back(), "hideAd");
  EXPECT_EQ(host_->getScaleY(), 1.0f);
}

TEST_F(ExitDialog, AwayFromTheMenuClosingSqueezesTheSceneForTheBanner) {
  director().setFrameSize(engine::Size(1620, 1080));
  store().setBoolForKey(keys::kScaleY, true);
  store().setIntegerForKey(keys::kAdData, 100);
  build();
  // The banner takes 100 of the frame's 1080 pixels, so the scene is scaled to about 0.907. It is
  // squeezed as soon as it is built, goes back to 1 while the dialog is open, and is squeezed
  // again on closing.
  EXPECT_NEAR(host_->getScaleY(), 1 - 100.0 / 1080, 1e-6);
  back();
  EXPECT_EQ(host_->getScaleY(), 1.0f);
  back();
  EXPECT_NEAR(host_->getScaleY(), 1 - 100.0 / 1080, 1e-6);
}

TEST_F(ExitDialog, WideDialogIgnoresTouchesForThreeSecondsThenOpensTheStore) {
  prepareWide();
  build();
  EXPECT_EQ(dialog_->getRoot(), nullptr);  // waits for the exit file
  answerExitFile(200);
  ASSERT_TRUE(dialog_->isWideLayout());
  EXPECT_TRUE(dialog_->isBusy());
  EXPECT_FALSE(touchOn());

  openFully();  // an early back key opens the dialog
  ASSERT_TRUE(dialog_->isShown());
  // Read after the opening, because each opening draws the row anew. Row 1 puts both icons at y =
  // 200 on the sheet.
  int row = dialog_->getRow();
  EXPECT_EQ(dialog_->getExitAd(0)->getTextureRect(), engine::Rect(0, 200.0f * row, 200, 200));
  EXPECT_EQ(dialog_->getExitAd(1)->getTextureRect(), engine::Rect(200, 200.0f * row, 200, 200));
  // Still inside the three seconds, so the tap must neither close the dialog nor open a link.
  tap(centreOf("exitAd_0"));
  EXPECT_TRUE(dialog_->isShown());
  EXPECT_TRUE(platform().urls.empty());

  runTo(built_ + 3.1);
  EXPECT_FALSE(dialog_->isBusy());
  EXPECT_FALSE(touchOn());  // the open dialog keeps the scene's touches off
  tap(centreOf("exitAd_0"));
  EXPECT_FALSE(dialog_->isShown());
  // The first icon's identifier is number row * 2 in the list: 0 in row 0, 2 in row 1.
  EXPECT_EQ(platform().urls, std::vector<std::string>{row == 0 ? "market://details?id=com.e.zero"
                                                               : "market://details?id=com.e.two"});
}

TEST_F(ExitDialog, RemoteIdentifiersThatAreNotPlainAreNotOpened) {
  prepareWide();
  build();
  answerExitFile(200);
  // Waits out the three seconds first; otherwise the tap would be ignored for being early and the
  // test would prove nothing about the identifier.
  runTo(built_ + 3.1);
  openFully();
  // Only the difference is checked, so errors logged earlier do not matter.
  size_t errors = this->errors().size();
  tap(centreOf("exitAd_1"));  // "bad&id" or "bad id"
  EXPECT_FALSE(dialog_->isShown());
  EXPECT_TRUE(platform().urls.empty());
  EXPECT_EQ(this->errors().size(), errors + 1);

  // The refused tap closed the dialog all the same, so it has to be opened again.
  openFully();
  tap(centreOf("rateus"));
  // Comparing the whole list also shows that the refused icon added no address of its own.
  EXPECT_EQ(platform().urls, std::vector<std::string>{"market://details?id=com.Vostrel.Moxelund"});
}

TEST_F(ExitDialog, TheIconRowIsDrawnAgainAtEachOpening) {
  // A fixed seed makes the drawn rows the same on each run, so the check that both rows turn up
  // cannot fail by chance.
  engine::seedRandom(11);
  prepareWide();
  build();
  answerExitFile(200);
  bool seen[2] = {false, false};
  for (int i = 0; i < 16; ++i) {
    // Each pass opens the dialog here and closes it at the end, which gives 16 draws.
    back();
    seen[dialog_->getRow()] = true;
    EXPECT_EQ(dialog_->getExitAd(1)->getTextureRect().origin.y, 200.0f * dialog_->getRow());
    back();
  }
  EXPECT_TRUE(seen[0] && seen[1]);
}

// One way for the wide layout to be unavailable. The status is used only when online is true;
// offline the request is answered with 0.
struct LayoutCase {
  const char* name;
  bool online;
  long status;
  std::string imagePath;
};

class PlainFallback : public ExitDialog, public testing::WithParamInterface<LayoutCase> {};

TEST_P(PlainFallback, WithoutAUsableExitImageThePlainLayoutIsUsed) {
  const LayoutCase& c = GetParam();
  prepareWide(c.imagePath);
  // Must come after prepareWide, which sets the server, and before build, which sends the request.
  if (!c.online) world().context().contentServer.clear();
  build();
  // Without a content server the request still goes out, and fails as with no network.
  answerExitFile(c.online ? c.status : 0);
  ASSERT_NE(dialog_->getRoot(), nullptr);
  EXPECT_FALSE(dialog_->isWideLayout());
  EXPECT_FALSE(dialog_->isBusy());  // answers at once
  EXPECT_EQ(dialog_->getText()->getChildByName("Sprite_1")->getPosition(), Vec2(260, 250));
  back();
  EXPECT_TRUE(dialog_->isShown());
  back();
  EXPECT_FALSE(dialog_->isShown());
}

// Each case breaks one condition and leaves the others good, so the fallback can be put down to
// that condition. The names become part of the test names and so must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainFallback,
    testing::Values(LayoutCase{"NoNetwork", false, 0, "sheet"}, LayoutCase{"ExitFile404", true, 404, "sheet"},
                    LayoutCase{"ImagePathNULL", true, 200, "NULL"},
                    LayoutCase{"ImageUnreadable", true, 200, "/nonexistent/exitImage.png"}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(ExitDialog, YesEndsTheMainLoopAndTheProcessWithStatusZero) {
  build();
  // The button can be found and has a position even while the dialog is hidden, so this tap lands
  // where it would be.
  tap(centreOf("yes"));  // hidden: nothing happens
  EXPECT_FALSE(director().isEnded());
  openFully();
  tap(centreOf("yes"));
  EXPECT_TRUE(director().isEnded());
  EXPECT_EQ(platform().exitStatus, 0);
  // Once the director has ended, the world reports that there is no further frame to run.
  EXPECT_FALSE(world().runFrame());
}

TEST_F(ExitDialog, TheBackKeyIsLetGoWhenTheSceneLeaves) {
  build();
  director().replaceScene(engine::Scene::create());
  frames(30);  // the fade is over and the old scene is gone
  back();
  // Checked through the trace, because dialog_ belonged to the scene that has been replaced and
  // must not be used any more.
  EXPECT_EQ(animations("exitIn"), 0);
}

}  // namespace
