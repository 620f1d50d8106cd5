#pragma once
// The photo a scene takes of itself. Each capture goes the same way: the scene gets the
// screen ready (touch off, its sounds, what must not be in the picture), then the screen
// is written to kPhotoFile and the scene's handler gets the result. What differs from
// scene to scene is only that preparation and the handler.
#include <functional>
#include <string>

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace game {

class loadAd;

class CaptureFlow {
 public:
  static constexpr const char* kPhotoFile = "GalleryImageName.png";  // in the writable directory
  using Handler = std::function<void(bool succeeded, const std::string& path)>;

  // Writes the screen to kPhotoFile and calls `done` with the result, but only while `owner`
  // still lives. Without a capture service `done` hears of a failure at once.
  static void captureFor(engine::Node* owner, Handler done);

  // A level's capture: its banner scaling is undone first, so that the picture holds the
  // whole design area.
  static void captureLevel(engine::Node* level, Handler done);

  // The way back for a level that stays after its photo: touch on, `showControls` (the
  // level's buttons and sound button), the banner scaling back and, on success, the photo
  // thumbnail, which is returned (null on failure).
  static engine::Sprite* resume(loadAd* level, bool succeeded, const std::function<void()>& showControls);
};

}  // namespace game
