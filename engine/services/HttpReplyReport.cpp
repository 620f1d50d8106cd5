/*
 * Logs a failed GET, through logBadInput() or plain log() depending on badReply, and then emits a
 * trace event for good and failed replies alike.
 */
#include "engine/services/HttpReplyReport.h"

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/services/HttpClient.h"

namespace engine {

void reportHttpReply(Trace* trace, const HttpResponse& response, bool badReply) {
  if (badReply) {
    logBadInput("http: GET %s failed: %s", response.url.c_str(), response.error.c_str());
  } else if (!response.error.empty()) {
    // Reached through the error text, not through succeeded or the status code.
    log("http: GET %s failed: %s", response.url.c_str(), response.error.c_str());
  }
  if (trace) {
    trace->emit("http", {{"url", response.url},
                         {"tag", response.tag},
                         {"status", std::int64_t(response.statusCode)},
                         {"ok", response.succeeded}});
  }
}

}  // namespace engine
