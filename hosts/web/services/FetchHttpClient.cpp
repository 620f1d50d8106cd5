/*
 * Performs GET requests and hands each reply to its callback through the main-thread queue.
 * Refused URLs and finished fetches both end in the post lambda of get, which reports the reply to
 * the trace just before the callback. A ticket per request lets cancelAll silence replies at
 * either stage.
 */
#include "hosts/web/services/FetchHttpClient.h"

#include <cstdint>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/services/HttpReplyReport.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/UrlScheme.h"
#include "hosts/web/services/FetchRequest.h"

namespace web {

FetchHttpClient::FetchHttpClient(engine::MainThreadQueue& mainQueue, engine::Trace* trace)
    : mainQueue_(mainQueue), trace_(trace) {}

void FetchHttpClient::get(const std::string& url, const std::string& tag, Callback callback) {
  if (trace_) trace_->emit("http_request", {{"url", url}, {"tag", tag}});
  auto ticket = std::make_shared<engine::ReplyGate::Ticket>(gate_.issue());
  // Runs only while the ticket is valid, so the client and its queue still exist.
  auto post = [queue = &mainQueue_, trace = trace_, ticket, callback](engine::HttpResponse response,
                                                                      bool badReply) {
    // Checked before the queue is touched, because the client may be gone when the fetch ends;
    // redeem then checks again when the posted call runs.
    if (!ticket->valid()) return;
    queue->post([trace, ticket, callback, badReply, response = std::move(response)] {
      if (!ticket->redeem()) return;
      engine::reportHttpReply(trace, response, badReply);
      if (callback) callback(response);
    });
  };
  if (!engine::isHttpUrl(url)) {
    engine::HttpResponse failed;
    failed.url = url;
    failed.tag = tag;
    // A bare path is what a run without a content server asks for: it fails here, as a
    // request fails on a device without network.
    failed.error = !url.empty() && url.front() == '/' ? "no host to ask (no network)"
                                                      : "only http and https URLs are fetched";
    // Posted rather than called directly, so the callback never runs inside get.
    post(std::move(failed), false);
    return;
  }
  // Taken by value: the done callback must not reach into the client, which may no longer exist.
  std::size_t limit = maxBody_;
  FetchCallbacks callbacks;
  callbacks.done = [post, url, tag, limit](FetchResult result) {
    engine::HttpResponse response;
    response.url = url;
    response.tag = tag;
    response.statusCode = result.status;
    bool tooLarge = result.bytes > limit;
    // An oversized body is dropped, but the status code is kept. An HTTP error such as 404 keeps
    // its body, with succeeded false.
    if (tooLarge) {
      response.error = "reply body larger than " + std::to_string(limit) + " bytes";
    } else if (result.status == 0) {
      response.error = "no answer (network error, time-out or refused by the browser)";
    } else {
      response.body = std::move(result.body);
      response.succeeded = result.ok;
    }
    post(std::move(response), tooLarge);
  };
  startFetch(url, timeout_, std::move(callbacks));
}

}  // namespace web
