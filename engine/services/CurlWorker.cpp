/*
 * Runs HTTP transfers on one background thread that alone performs work on the curl multi handle.
 * add() and cancelAll() change only the state under mutex_ and then wake the thread; run() takes
 * that state in a short locked step, starts or aborts transfers without the lock, and passes each
 * ended one to finish(). Because Done runs without the lock, a callback may call add() or
 * cancelAll().
 */
#include "engine/services/CurlWorker.h"

#include <cctype>
#include <string>

namespace engine {
namespace {

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

CurlWorker::CurlWorker() {
  initCurlOnce();
  multi_ = curl_multi_init();
  thread_ = std::thread([this] { run(); });
}

CurlWorker::~CurlWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  // Cuts short the wait in curl_multi_poll(), which could otherwise last up to 1000 ms.
  curl_multi_wakeup(multi_);
  thread_.join();
  curl_multi_cleanup(multi_);
}

void CurlWorker::add(CURL* easy, Done done) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    incoming_.push_back({easy, std::move(done), generation_});
  }
  curl_multi_wakeup(multi_);
}

void CurlWorker::cancelAll() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // When generation_ goes from 0 to 1, transfers tagged 0 are aborted on the next pass, while
    // one added afterwards is tagged 1 and runs.
    ++generation_;
  }
  curl_multi_wakeup(multi_);
}

void CurlWorker::finish(Transfer& t, CURLcode result, bool inMulti) {
  // The order matters: the easy handle leaves the multi handle first, and is freed only after Done
  // has read from it.
  if (inMulti) curl_multi_remove_handle(multi_, t.easy);
  if (t.done) t.done(t.easy, result);
  curl_easy_cleanup(t.easy);
}

void CurlWorker::run() {
  std::map<CURL*, Transfer> active;
  for (;;) {
    std::vector<Transfer> added;
    std::uint64_t generation;
    bool stop;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      added.swap(incoming_);
      generation = generation_;
      stop = stop_;
    }
    for (auto& t : added) {
      if (stop || t.generation < generation) {
        finish(t, CURLE_ABORTED_BY_CALLBACK, false);
      } else if (curl_multi_add_handle(multi_, t.easy) != CURLM_OK) {
        finish(t, CURLE_FAILED_INIT, false);
      } else {
        active.emplace(t.easy, std::move(t));
      }
    }
    for (auto it = active.begin(); it != active.end();) {
      if (stop || it->second.generation < generation) {
        finish(it->second, CURLE_ABORTED_BY_CALLBACK, true);
        it = active.erase(it);
      } else {
        ++it;
      }
    }
    if (stop) return;

    int running = 0;
    curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = active.find(msg->easy_handle);
      if (it == active.end()) continue;
      // Copied before finish(), since removing the easy handle from the multi handle invalidates
      // msg.
      CURLcode result = msg->data.result;
      finish(it->second, result, true);
      active.erase(it);
    }
    curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
  }
}

void CurlWorker::applyCommonOptions(CURL* easy) {
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
}


}  // namespace engine
