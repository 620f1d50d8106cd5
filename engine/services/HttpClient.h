#pragma once
// Asynchronous HTTP GET. Replies arrive on the main thread through the MainThreadQueue.
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct HttpResponse {
  std::string url;
  std::string tag;
  bool succeeded = false;  // transport worked and status is 2xx
  long statusCode = 0;     // 0 when no HTTP answer came
  std::string body;
  std::string error;       // transport or bound error text, empty on success
};

class HttpClient {
 public:
  using Callback = std::function<void(const HttpResponse&)>;
  virtual ~HttpClient() = default;
  // The callback runs later on the main thread, unless the client is destroyed or
  // cancelAll() runs first: then it never runs.
  virtual void get(const std::string& url, const std::string& tag, Callback callback) = 0;
  virtual void cancelAll() = 0;
  virtual bool busy() const = 0;  // a request is in flight
  virtual void setConnectTimeout(double seconds) = 0;
};

}  // namespace engine
