/*
 * Wraps a name and optional parameters in a JSON envelope, prints it as text and hands that to the
 * active channel. Without a channel the text is simply freed.
 */
#include "game/bridge/SendMessageWithParams.h"

#include <jansson.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "game/bridge/HostChannel.h"
#include "game/bridge/NDKHelper.h"

namespace game {

void SendMessageWithParams(const std::string& name, engine::Ref* params) {
  if (name.empty()) return;
  json_t* envelope = json_object();
  json_t* nameValue = json_stringn(name.data(), name.size());
  if (!nameValue) {
    engine::logError("host message name is not valid UTF-8: not sent");
    json_decref(envelope);
    return;
  }
  // The envelope takes over the value's reference, so releasing the envelope later frees both.
  json_object_set_new(envelope, "calling_method_name", nameValue);
  if (params) {
    // Parameters that convert to nothing are left out, and the message still goes.
    if (json_t* p = NDKHelper::GetJsonFromObject(params))
      json_object_set_new(envelope, "calling_method_params", p);
  }
  char* text = json_dumps(envelope, JSON_COMPACT | JSON_ENSURE_ASCII);
  json_decref(envelope);
  if (!text) return;
  if (HostChannel* channel = HostChannel::active()) channel->sendToHost(text);
  std::free(text);
}

}  // namespace game
