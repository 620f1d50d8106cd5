#pragma once
// One GET through emscripten's fetch API (the browser's XMLHttpRequest underneath), body
// kept in memory. The callbacks run on the main thread from the browser's event loop,
// between frames; the backends post what they deliver to the engine's main-thread queue.
#include <cstddef>
#include <functional>
#include <string>

namespace web {

struct FetchResult {
  long status = 0;   // 0: no HTTP answer (network error, refused by the browser, time-out)
  bool ok = false;   // an answer with a 2xx status
  std::string body;  // only when ok or an HTTP error page came back
  std::size_t bytes = 0;
};

struct FetchCallbacks {
  std::function<void(double fraction)> progress;  // may be empty
  std::function<void(FetchResult)> done;          // exactly once
};

// timeoutSeconds <= 0: the browser's own limits only.
void startFetch(const std::string& url, double timeoutSeconds, FetchCallbacks callbacks);

}  // namespace web
