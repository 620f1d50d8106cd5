#pragma once
// HttpClient in the browser, on emscripten's fetch. The same contract as the desktop's
// curl client: only http and https, replies delivered through the main-thread queue and
// dropped for good after cancelAll() or once the client is gone, a body over the bound
// (default 64 KiB) is a failed reply, "http_request" and "http" trace events. The browser
// follows redirects itself and applies its cross-origin rules: a content server on
// another origin must allow the page's origin.
#include <cstddef>

#include "engine/services/HttpClient.h"
#include "engine/services/ReplyGate.h"

namespace engine {
class MainThreadQueue;
class Trace;
}  // namespace engine

namespace web {

class FetchHttpClient : public engine::HttpClient {
 public:
  // The queue must outlive the client; trace may be null.
  FetchHttpClient(engine::MainThreadQueue& mainQueue, engine::Trace* trace);
  ~FetchHttpClient() override { gate_.cancelAll(); }

  void get(const std::string& url, const std::string& tag, Callback callback) override;
  void cancelAll() override { gate_.cancelAll(); }
  bool busy() const override { return gate_.busy(); }
  // The browser has no separate connect time-out: the whole request gets this time.
  void setConnectTimeout(double seconds) override { timeout_ = seconds; }
  void setMaxBodyBytes(std::size_t bytes) { maxBody_ = bytes; }

 private:
  engine::MainThreadQueue& mainQueue_;
  engine::Trace* trace_;
  engine::ReplyGate gate_;
  double timeout_ = 30;
  std::size_t maxBody_ = 64 * 1024;
};

}  // namespace web
