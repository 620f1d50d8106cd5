/*
 * Plays the far side of the game's message channel while it is installed. Each well-formed message
 * from the game is traced, and two kinds of request can lead to a canned reply, which answerLater
 * hands to the scheduler and deliver later traces and passes to the game. Replies are scheduled
 * with this object as their target, so its destructor can cancel those still waiting.
 */
#include "hosts/desktop/SimulatedHost.h"

#include <jansson.h>

#include <cstdlib>

#include "engine/Context.h"
#include "engine/actions/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "game/bridge/HostMessageEntry.h"

namespace desktop {
namespace {

// Also accepts a bare string or number, thanks to JSON_ENCODE_ANY. A failed dump gives the text
// null, and the buffer from jansson is freed here.
std::string compact(json_t* value) {
  char* text = json_dumps(value, JSON_COMPACT | JSON_ENSURE_ASCII | JSON_ENCODE_ANY);
  std::string out = text ? text : "null";
  std::free(text);
  return out;
}

}  // namespace

SimulatedHost::SimulatedHost(engine::Context& context, Options options)
    : context_(context), options_(std::move(options)) {
  install(this);
}

SimulatedHost::~SimulatedHost() {
  uninstall(this);
  if (context_.scheduler) context_.scheduler->unscheduleAllForTarget(this);
}

void SimulatedHost::sendToHost(const std::string& json) {
  json_error_t error;
  json_t* root = json_loadb(json.data(), json.size(), 0, &error);
  json_t* nameValue = root ? json_object_get(root, "calling_method_name") : nullptr;
  // This one test covers text that does not parse, a missing name and a name of another type,
  // since json_is_string is false for a null pointer.
  if (!json_is_string(nameValue)) {
    engine::logError("simulated host: outgoing message is not an envelope: %s", json.c_str());
    json_decref(root);
    return;
  }
  std::string name = json_string_value(nameValue);
  json_t* params = json_object_get(root, "calling_method_params");
  if (context_.trace) {
    engine::TraceValue paramsValue = params ? engine::TraceValue(engine::RawJson{compact(params)}) : nullptr;
    context_.trace->emit("host_out", {{"name", name}, {"params", paramsValue}});
  }
  // nameValue and params are borrowed from root and end with it; only the copied name is used from
  // here on.
  json_decref(root);

  if (name == "loadAdMobBanner" && options_.bannerHeight) {
    answerLater(0, "{\"calling_method_name\":\"returnFromBanner\",\"calling_method_params\":{\"bundleid\":" +
                       engine::Trace::quote(*options_.bannerHeight) + "}}");
  } else if (name == "loadAdMobInterstitial" && options_.closeDelay) {
    answerLater(*options_.closeDelay, "{\"calling_method_name\":\"onCloseReturn\"}");
  }
}

void SimulatedHost::deliver(const std::string& json) {
  if (context_.trace) context_.trace->emit("host_in", {{"json", json}});
  game::handleHostMessageText(json);
}

// An answer never arrives inside the call that asked for it: the game registers its
// callback right after sending the request.
void SimulatedHost::answerLater(float delay, std::string json) {
  if (!context_.scheduler) {
    engine::logError("simulated host: no scheduler, answer dropped: %s", json.c_str());
    return;
  }
  // The counter gives every answer its own key, so several can wait side by side.
  std::string key = "simulated-host-answer-" + std::to_string(nextAnswer_++);
  context_.scheduler->schedule(
      this, [this, json = std::move(json)](float) { deliver(json); }, 0, key, 0, delay < 0 ? 0 : delay);
}

}  // namespace desktop
