#pragma once
// The incoming side of the host bridge, shared by the JNI function and the desktop host.
#include <string>

namespace game {

// Parses one message text from the host and dispatches it (NDKHelper::HandleMessage).
// Main thread only. Unparseable text writes "error: on line %d: %s\n" to standard error
// and does nothing else.
void handleHostMessageText(const std::string& text);

}  // namespace game
