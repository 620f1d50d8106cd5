#include "game/bridge/HostMessageEntry.h"

#include <jansson.h>

#include <algorithm>
#include <cstdio>

#include "game/bridge/NDKHelper.h"

namespace game {

void handleHostMessageText(const std::string& text) {
  // A raw NUL byte is never valid JSON; the parser would stop at one after a top-level
  // number and accept the text, so it is refused here with the parser's own error form.
  if (auto nul = text.find('\0'); nul != std::string::npos) {
    int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(nul), '\n'));
    std::fprintf(stderr, "error: on line %d: %s\n", line, "NUL byte in message text");
    return;
  }
  json_error_t error;
  // Any JSON text is accepted (a non-object simply has no message name); "\u0000" may
  // appear in string values, which keep their full length.
  json_t* root = json_loadb(text.data(), text.size(), JSON_DECODE_ANY | JSON_ALLOW_NUL, &error);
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
