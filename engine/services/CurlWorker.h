#pragma once
// One worker thread running libcurl transfers through a multi handle. Used only by the
// curl backends (CurlHttpClient, CurlDownloader); nothing else includes curl.
#include <curl/curl.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class CurlWorker {
 public:
  // Runs on the worker thread once the transfer ended (result CURLE_ABORTED_BY_CALLBACK
  // when it was cancelled or the worker stopped). The easy handle is cleaned up afterwards.
  using Done = std::function<void(CURL* easy, CURLcode result)>;

  CurlWorker();
  ~CurlWorker();  // aborts every transfer (each Done still runs) and joins the thread
  CurlWorker(const CurlWorker&) = delete;
  CurlWorker& operator=(const CurlWorker&) = delete;

  void add(CURL* easy, Done done);  // takes the easy handle; any thread
  void cancelAll();                 // aborts the transfers added so far; any thread

  // Applies the settings every transfer shares: http/https only (also across
  // redirects), at most 5 redirects, no signals.
  static void applyCommonOptions(CURL* easy);

 private:
  struct Transfer {
    CURL* easy;
    Done done;
    std::uint64_t generation;
  };
  void run();
  void finish(Transfer& t, CURLcode result, bool inMulti);

  CURLM* multi_;
  std::mutex mutex_;
  std::vector<Transfer> incoming_;
  std::uint64_t generation_ = 0;  // transfers of older generations are cancelled
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace engine
