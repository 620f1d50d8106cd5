/*
 * Performs GET requests on a worker thread and hands each reply to its callback through the main
 * queue. get takes a gate ticket and builds one post closure, used both by requests that fail
 * before starting and by the transfer's completion lambda. The posted step redeems the ticket,
 * reports the reply, then runs the callback, so a cancelled request does neither. The body
 * collects in a BodySink that the curl callback and completion lambda share.
 */
#include "engine/services/CurlHttpClient.h"

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/services/CurlWorker.h"
#include "engine/services/HttpReplyReport.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/UrlScheme.h"

namespace engine {
namespace {

// Lives on the worker thread for the length of one transfer.
struct BodySink {
  std::string body;
  std::size_t limit = 0;
  bool overLimit = false;
};

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  std::size_t n = size * count;
  // Checked before appending, so memory use stays within the limit even when the server declares
  // no length.
  if (sink->body.size() + n > sink->limit) {
    sink->overLimit = true;
    return 0;  // aborts the transfer
  }
  sink->body.append(data, n);
  return n;
}

// Zero or less gives 0: libcurl then uses its built-in connect timeout, and sets no limit on the
// total time.
long millis(double seconds) { return seconds > 0 ? long(seconds * 1000 + 0.5) : 0; }

}  // namespace

CurlHttpClient::CurlHttpClient(MainThreadQueue& mainQueue, Trace* trace)
    : mainQueue_(mainQueue), trace_(trace), worker_(std::make_unique<CurlWorker>()) {}

CurlHttpClient::~CurlHttpClient() {
  // Voiding the tickets first keeps replies posted during the worker's shutdown from reaching
  // callbacks.
  gate_.cancelAll();
  worker_.reset();
}

void CurlHttpClient::cancelAll() {
  gate_.cancelAll();
  worker_->cancelAll();
}

void CurlHttpClient::get(const std::string& url, const std::string& tag, Callback callback) {
  if (trace_) trace_->emit("http_request", {{"url", url}, {"tag", tag}});
  auto ticket = std::make_shared<ReplyGate::Ticket>(gate_.issue());
  // Captures the queue, trace and ticket instead of this, so it stays usable on the worker thread
  // and after the client is destroyed.
  auto post = [queue = &mainQueue_, trace = trace_, ticket, callback](HttpResponse response, bool badReply) {
    queue->post([trace, ticket, callback, badReply, response = std::move(response)] {
      if (!ticket->redeem()) return;  // client gone or cancelled: dropped for good
      reportHttpReply(trace, response, badReply);
      if (callback) callback(response);
    });
  };

  HttpResponse failed;
  failed.url = url;
  failed.tag = tag;
  if (!isHttpUrl(url)) {
    // A bare path is what a run without a content server asks for: it fails here, as a
    // request fails on a device without network.
    failed.error = !url.empty() && url.front() == '/' ? "no host to ask (no network)"
                                                      : "only http and https URLs are fetched";
    post(std::move(failed), false);
    return;
  }
  CURL* easy = curl_easy_init();
  if (!easy) {
    failed.error = "cannot start a transfer";
    post(std::move(failed), false);
    return;
  }
  auto sink = std::make_shared<BodySink>();
  sink->limit = maxBody_;
  CurlWorker::applyCommonOptions(easy);
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, millis(connectTimeout_));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, millis(totalTimeout_));
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBody_));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, sink.get());
  std::size_t limit = maxBody_;
  // Holding sink here keeps the raw WRITEDATA pointer valid until the transfer ends.
  worker_->add(easy, [sink, post, url, tag, limit](CURL* handle, CURLcode result) {
    HttpResponse response;
    response.url = url;
    response.tag = tag;
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // Stays 0 when no HTTP response arrived, as after a failed connection.
    response.statusCode = status;
    // Comes first because an abort from writeBody also appears as a curl error, which would hide
    // the size as the cause.
    if (sink->overLimit || result == CURLE_FILESIZE_EXCEEDED) {
      response.error = "reply body larger than " + std::to_string(limit) + " bytes";
    } else if (result != CURLE_OK) {
      response.error = curl_easy_strerror(result);
    } else {
      // A complete 404 reply lands here too: it keeps its body and has no error text, but
      // succeeded is false.
      response.body = std::move(sink->body);
      response.succeeded = status >= 200 && status < 300;
    }
    post(std::move(response), sink->overLimit || result == CURLE_FILESIZE_EXCEEDED);
  });
}

}  // namespace engine
