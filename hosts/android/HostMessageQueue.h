#pragma once
// Where incoming host messages from threads other than the engine's main thread wait.
// The Android start-up installs the engine's main-thread queue once the engine exists,
// and uninstalls it (null) before destroying it.
#include <string>

namespace engine {
class MainThreadQueue;
}

namespace android {

void setHostMessageQueue(engine::MainThreadQueue* queue);  // thread-safe

// Hands a converted message text to the game: at once when called on the main thread
// (the one with a current engine context), otherwise posted to the installed queue.
// With neither, the message is dropped with an error.
void deliverHostMessage(std::string text);

}  // namespace android
