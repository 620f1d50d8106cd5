#pragma once
// The last screen of the game: the photo the beach level has just taken of itself
// ("GalleryImageName.png" in the writable folder), full screen, with a home button (to the
// main menu) and a replay button (the beach again). A save button is built hidden.
#include <string>

#include "game/levels/CaptureFlow.h"
#include "game/toolkit/loadAd.h"

namespace engine {
class Menu;
class MenuItemImage;
class Ref;
class Scene;
class Sprite;
}  // namespace engine

namespace game {

class exitMenu;

class GamePlaySceneSnapShot : public loadAd {
 public:
  static constexpr const char* kPhotoFile = CaptureFlow::kPhotoFile;

  static engine::Scene* createScene();
  static GamePlaySceneSnapShot* create();
  bool init() override;

  void eventHandler(engine::Ref* sender);                      // the buttons' press handler
  void onScreenShot(bool succeeded, const std::string& path);  // the save flow's capture

  engine::MenuItemImage* getHomeButton() const { return home_; }
  engine::MenuItemImage* getReplayButton() const { return replay_; }
  engine::MenuItemImage* getSaveButton() const { return save_; }
  engine::Menu* getButtonMenu() const { return menu_; }
  engine::Sprite* getPhoto() const { return photo_; }
  exitMenu* getExitMenu() const { return exitMenu_; }

 private:
  engine::MenuItemImage* button(const char* image, engine::Vec2 at);
  void addPhoto();
  void save();

  engine::MenuItemImage* home_ = nullptr;
  engine::MenuItemImage* replay_ = nullptr;
  engine::MenuItemImage* save_ = nullptr;
  engine::Menu* menu_ = nullptr;
  engine::Sprite* photo_ = nullptr;
  exitMenu* exitMenu_ = nullptr;
};

}  // namespace game
