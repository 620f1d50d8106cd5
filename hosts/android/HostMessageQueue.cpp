/*
 * Routes host message text to the game, directly on a thread with a current engine context and
 * otherwise through the installed queue. The queue pointer is atomic because installation and
 * delivery can happen on different threads.
 */
#include "hosts/android/HostMessageQueue.h"

#include <atomic>

#include "engine/Context.h"
#include "engine/core/Log.h"
#include "engine/services/MainThreadQueue.h"
#include "game/bridge/HostMessageEntry.h"

namespace android {
namespace {
std::atomic<engine::MainThreadQueue*> hostQueue{nullptr};
}

void setHostMessageQueue(engine::MainThreadQueue* queue) { hostQueue.store(queue); }

void deliverHostMessage(std::string text) {
  if (engine::Context::currentOrNull()) {
    game::handleHostMessageText(text);
    return;
  }
  engine::MainThreadQueue* queue = hostQueue.load();
  if (!queue) {
    engine::logError("host message from a thread without the engine, and no main-thread queue: dropped");
    return;
  }
  // The closure owns the text, so it outlives this call.
  queue->post([text = std::move(text)] { game::handleHostMessageText(text); });
}

}  // namespace android
