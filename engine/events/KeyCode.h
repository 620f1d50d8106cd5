#pragma once
#include <string>

namespace engine {

// Keys the game and the hosts use. Back is the Android back key.
enum class KeyCode { None, Back, Backspace, Escape, Enter, Space, Menu };

std::string keyCodeName(KeyCode code);  // "back", "backspace", ... (trace spelling)

}  // namespace engine
