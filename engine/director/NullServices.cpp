/*
 * Answers a capture through the queue, where a weak pointer to alive_ tells whether the object
 * still exists.
 */
#include "engine/director/NullServices.h"

#include "engine/services/MainThreadQueue.h"

namespace engine {

void NullScreenCapture::captureScreen(Callback callback, const std::string& fileName) {
  std::weak_ptr<bool> alive = alive_;
  queue_.post([alive, callback = std::move(callback), fileName] {
    if (alive.lock() && callback) callback(false, fileName);
  });
}

}  // namespace engine
