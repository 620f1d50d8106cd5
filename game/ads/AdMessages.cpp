/*
 * Sends ad messages to the host through SendMessageWithParams, either with one fixed parameter or
 * with a null dictionary when there are none.
 */
#include "game/ads/AdMessages.h"

#include "engine/core/Dictionary.h"
#include "engine/core/String.h"
#include "game/bridge/SendMessageWithParams.h"

namespace game::ads {

void sendAdRequest(const char* name) {
  engine::RefPtr<engine::Dictionary> params(engine::Dictionary::create());
  params->setObject(engine::String::create("loadADMob"), "bundleid");
  SendMessageWithParams(name, params.get());
}

void sendAdSignal(const char* name) { SendMessageWithParams(name, nullptr); }

}  // namespace game::ads
