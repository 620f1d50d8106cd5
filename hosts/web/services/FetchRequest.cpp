/*
 * Runs one GET and reports it through heap-allocated callbacks that travel in the fetch's
 * userData. startFetch allocates them, onProgress borrows them, and finish, reached from success
 * or error, frees them.
 */
#include "hosts/web/services/FetchRequest.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <memory>

namespace web {
namespace {

FetchCallbacks* callbacksOf(emscripten_fetch_t* fetch) {
  return static_cast<FetchCallbacks*>(fetch->userData);
}

void finish(emscripten_fetch_t* fetch, bool ok) {
  // Takes ownership back, so the callbacks are freed on return.
  std::unique_ptr<FetchCallbacks> callbacks(callbacksOf(fetch));
  FetchResult result;
  result.status = long(fetch->status);
  result.ok = ok && fetch->status >= 200 && fetch->status < 300;
  result.bytes = std::size_t(fetch->numBytes);
  // The body must be copied before the close below, which releases the fetch and its data.
  if (fetch->data && fetch->numBytes > 0) result.body.assign(fetch->data, std::size_t(fetch->numBytes));
  emscripten_fetch_close(fetch);
  if (callbacks->done) callbacks->done(std::move(result));
}

void onSuccess(emscripten_fetch_t* fetch) { finish(fetch, true); }
void onError(emscripten_fetch_t* fetch) { finish(fetch, false); }

void onProgress(emscripten_fetch_t* fetch) {
  FetchCallbacks* callbacks = callbacksOf(fetch);
  // The total is 0 when the size is unknown; skipping that case avoids a division by zero.
  if (callbacks->progress && fetch->totalBytes > 0)
    callbacks->progress(double(fetch->dataOffset + fetch->numBytes) / double(fetch->totalBytes));
}

}  // namespace

void startFetch(const std::string& url, double timeoutSeconds, FetchCallbacks callbacks) {
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.onsuccess = onSuccess;
  attr.onerror = onError;
  attr.onprogress = onProgress;
  // Rounded to whole milliseconds: 30 seconds gives 30000. Zero sets no time-out.
  attr.timeoutMSecs = timeoutSeconds > 0 ? unsigned(timeoutSeconds * 1000 + 0.5) : 0;
  attr.userData = new FetchCallbacks(std::move(callbacks));
  emscripten_fetch(&attr, url.c_str());
}

}  // namespace web
