/*
 * Takes a picture of the screen on behalf of a node and brings a level back afterwards.
 * captureLevel removes the scaling and continues in captureFor; resume is the counterpart that a
 * level calls from its handler.
 */
#include "game/levels/CaptureFlow.h"

#include "engine/Context.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node.h"
#include "engine/services/ScreenCapture.h"
#include "game/levels/PhotoThumbnail.h"
#include "game/toolkit/loadAd.h"

namespace game {

void CaptureFlow::captureFor(engine::Node* owner, Handler done) {
  engine::ScreenCapture* capture = engine::Context::current().capture;
  if (!capture) {
    done(false, "");
    return;
  }
  // The result may arrive after the owner is gone, and the handler may use the owner, so a weak
  // pointer is tested first.
  engine::WeakPtr<engine::Node> alive(owner);
  capture->captureScreen(
      [alive, done = std::move(done)](bool ok, const std::string& path) {
        if (alive.get()) done(ok, path);
      },
      kPhotoFile);
}

void CaptureFlow::captureLevel(engine::Node* level, Handler done) {
  level->setScale(1.0f, 1.0f);
  captureFor(level, std::move(done));
}

engine::Sprite* CaptureFlow::resume(loadAd* level, bool succeeded,
                                    const std::function<void()>& showControls) {
  level->enableSceneTouch();
  showControls();
  level->setSceneScale(level);
  return succeeded ? showPhotoThumbnail(level, kPhotoFile) : nullptr;
}

}  // namespace game
