#include "game/bridge/HostMessageEntry.h"

#include <jansson.h>

#include <cstdio>

#include "game/bridge/NDKHelper.h"

namespace game {

void handleHostMessageText(const std::string& text) {
  json_error_t error;
  // Length-bounded: a stray NUL byte is a parse error, not a silent truncation.
  json_t* root = json_loadb(text.data(), text.size(), 0, &error);
  if (!root) {
    std::fprintf(stderr, "error: on line %d: %s\n", error.line, error.text);
    return;
  }
  // json_object_get gives null for a non-object root, so such a message has no name.
  NDKHelper::HandleMessage(json_object_get(root, "calling_method_name"),
                           json_object_get(root, "calling_method_params"));
  json_decref(root);
}

}  // namespace game
