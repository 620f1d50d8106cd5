/*
 * Fails every request, but through the main-thread queue, so a caller gets its error after get()
 * or downloadBatch() has returned. Each request takes a ticket from the gate when it is made and
 * redeems it when its queued reply runs; in between busy() is true.
 */
#include "engine/services/OfflineHttp.h"

#include <cstdint>
#include <memory>

#include "engine/core/Trace.h"
#include "engine/services/MainThreadQueue.h"

namespace engine {
namespace {
const char* const kNoNetwork = "no network (no content server configured)";
}

void OfflineHttpClient::get(const std::string& url, const std::string& tag, Callback callback) {
  if (trace_) trace_->emit("http_request", {{"url", url}, {"tag", tag}});
  // Held by pointer because redeem() modifies the ticket, which a non-mutable lambda could not do
  // to its own copy.
  auto ticket = std::make_shared<ReplyGate::Ticket>(gate_.issue());
  mainQueue_.post([trace = trace_, ticket, callback = std::move(callback), url, tag] {
    // A cancelled request ends here, with neither an "http" event nor a callback.
    if (!ticket->redeem()) return;
    HttpResponse response;
    response.url = url;
    response.tag = tag;
    response.error = kNoNetwork;
    if (trace) trace->emit("http", {{"url", url}, {"tag", tag}, {"status", std::int64_t(0)}, {"ok", false}});
    if (callback) callback(response);
  });
}

void OfflineDownloader::downloadBatch(const std::vector<DownloadUnit>& units, const std::string& batchId,
                                      Callbacks callbacks) {
  // One set of callbacks serves the queued replies of all units.
  auto shared = std::make_shared<Callbacks>(std::move(callbacks));
  for (const auto& unit : units) {
    auto ticket = std::make_shared<ReplyGate::Ticket>(gate_.issue());
    mainQueue_.post([trace = trace_, ticket, shared, unit] {
      if (!ticket->redeem()) return;
      if (trace) trace->emit("download", {{"url", unit.url}, {"path", unit.storagePath}, {"ok", false}});
      if (shared->onError) shared->onError(unit, kNoNetwork);
    });
  }
}

}  // namespace engine
