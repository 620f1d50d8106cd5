#pragma once
// HttpClient on libcurl. Transfers run on a worker thread; replies are posted to the
// main-thread queue and delivered there unless the client was destroyed or cancelAll()
// ran in between. Only http and https (also across redirects). A body over the bound
// (default 64 KiB) is a failed reply. Timeouts: connect 30 s and total 30 s unless set.
// Emits "http_request" and "http" trace events.
#include <cstddef>
#include <memory>

#include "engine/services/HttpClient.h"
#include "engine/services/ReplyGate.h"

namespace engine {

class CurlWorker;
class MainThreadQueue;
class Trace;

class CurlHttpClient : public HttpClient {
 public:
  // The queue must outlive the client; trace may be null.
  CurlHttpClient(MainThreadQueue& mainQueue, Trace* trace);
  ~CurlHttpClient() override;

  void get(const std::string& url, const std::string& tag, Callback callback) override;
  void cancelAll() override;
  bool busy() const override { return gate_.busy(); }
  void setConnectTimeout(double seconds) override { connectTimeout_ = seconds; }
  void setTotalTimeout(double seconds) { totalTimeout_ = seconds; }
  void setMaxBodyBytes(std::size_t bytes) { maxBody_ = bytes; }

 private:
  void deliver(HttpResponse response, Callback callback);

  MainThreadQueue& mainQueue_;
  Trace* trace_;
  ReplyGate gate_;
  double connectTimeout_ = 30;
  double totalTimeout_ = 30;
  std::size_t maxBody_ = 64 * 1024;
  std::unique_ptr<CurlWorker> worker_;  // last: joined first on destruction
};

}  // namespace engine
