// The photo result scene: the captured file stretched over the window, its buttons, and
// what it does without a photo file.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/Context.h"
#include "engine/scene/Sprite.h"
#include "engine/services/FileUtils.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "game/ads/exitMenu.h"
#include "game/app/SettingsKeys.h"
#include "game/levels/GamePlaySceneSnapShot.h"
#include "tests/game/ShellWorld.h"

namespace gametest {
namespace {

using Photo = game::GamePlaySceneSnapShot;

class PhotoScene : public ShellWorld {
 protected:
  std::string photoPath() { return world().context().files->getWritablePath() + Photo::kPhotoFile; }
  // A 580 x 320 picture of the placeholder set stands in for the captured photo.
  void writePhoto() {
    std::filesystem::copy_file(std::string(MOX_BUILD_DIR) + "/assets/misc/beach/panel.png", photoPath(),
                               std::filesystem::copy_options::overwrite_existing);
  }
  Photo* startPhoto() {
    store().setBoolForKey(game::keys::kSoundState, true);
    store().setBoolForKey(game::keys::kEffectState, true);
    return start<Photo>(Photo::createScene());
  }
};

TEST_F(PhotoScene, PhotoCoversTheWindowUnderPulsingButtons) {
  writePhoto();
  Photo* photo = startPhoto();
  ASSERT_NE(photo, nullptr);
  engine::Rect box = photo->getPhoto()->getBoundingBox();
  EXPECT_NEAR(box.getMinX(), 0, 1e-3);
  EXPECT_NEAR(box.getMinY(), 0, 1e-3);
  EXPECT_NEAR(box.getMaxX(), 960, 1e-3);
  EXPECT_NEAR(box.getMaxY(), 640, 1e-3);
  EXPECT_EQ(photo->getPhoto()->getLocalZOrder(), 0);

  EXPECT_EQ(photo->getHomeButton()->getPosition(), engine::Vec2(84, 420));
  EXPECT_EQ(photo->getReplayButton()->getPosition(), engine::Vec2(84, 220));
  EXPECT_FALSE(photo->getSaveButton()->isVisible());
  EXPECT_EQ(photo->getButtonMenu()->getLocalZOrder(), 5);
  ASSERT_NE(photo->getExitMenu(), nullptr);
  EXPECT_EQ(photo->getExitMenu()->getLocalZOrder(), 30);
  frames(20);
  EXPECT_NE(photo->getHomeButton()->getScaleX(), 1.0f);  // the pulse runs
  EXPECT_TRUE(errors().empty());
}

// Home leads to the main menu, replay to a fresh beach; either press plays the selection
// sound.
TEST_F(PhotoScene, HomeAndReplayLeave) {
  const std::vector<std::pair<engine::Vec2, std::string>> cases = {{{84, 420}, "MainMenu"},
                                                                   {{84, 220}, "GamePlaySceneTenth"}};
  for (const auto& [button, next] : cases) {
    writePhoto();
    startPhoto();
    runTo(now() + 3.1);
    std::size_t before = traceWith({"\"effect\"", "sounds/selection.mp3"}).size();
    tap(button);
    EXPECT_EQ(traceWith({"\"effect\"", "sounds/selection.mp3"}).size(), before + 1);
    runTo(now() + 0.6);
    EXPECT_EQ(runningName(), next);
  }
}

// No photo file: the error names it and the screen still offers its buttons.
TEST_F(PhotoScene, MissingPhotoIsLoggedNotFatal) {
  std::filesystem::remove(photoPath());
  Photo* photo = startPhoto();
  ASSERT_NE(photo, nullptr);
  bool named = false;
  for (const std::string& e : errors()) named = named || e.find(Photo::kPhotoFile) != std::string::npos;
  EXPECT_TRUE(named);
  EXPECT_TRUE(photo->getButtonMenu()->isVisible());
  runTo(now() + 3.1);
  tap({84, 420});
  runTo(now() + 0.6);
  EXPECT_EQ(runningName(), "MainMenu");
}

// The (hidden) save flow: a capture that fails brings the menu back and tells the host
// nothing.
TEST_F(PhotoScene, FailedSaveBringsTheMenuBack) {
  writePhoto();
  Photo* photo = startPhoto();
  photo->eventHandler(photo->getSaveButton());
  EXPECT_FALSE(photo->getButtonMenu()->isVisible());
  runTo(now() + 0.2);
  EXPECT_TRUE(photo->getButtonMenu()->isVisible());
  EXPECT_TRUE(photo->getSaveButton()->isEnabled());
  EXPECT_TRUE(traceWith({"\"host_out\"", "savePhoto"}).empty());
}

}  // namespace
}  // namespace gametest
