#pragma once
// Sends one named message to the host through the active HostChannel.
#include <string>

#include "engine/core/Ref.h"

namespace game {

// params: a Dictionary, Array or String (converted by NDKHelper::GetJsonFromObject), or
// null for none. The envelope goes out compact with non-ASCII characters escaped.
// An empty name sends nothing.
void SendMessageWithParams(const std::string& name, engine::Ref* params);

}  // namespace game
