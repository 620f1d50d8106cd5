#pragma once
// The default HttpClient and Downloader of a world built without network factories (unit
// tests): every request fails on the next frame, as with no network. Same trace events and
// cancel rules as the curl backends. The hosts use the curl backends with or without a
// content server.
#include "engine/services/Downloader.h"
#include "engine/services/HttpClient.h"
#include "engine/services/ReplyGate.h"

namespace engine {

class MainThreadQueue;
class Trace;

class OfflineHttpClient : public HttpClient {
 public:
  OfflineHttpClient(MainThreadQueue& mainQueue, Trace* trace) : mainQueue_(mainQueue), trace_(trace) {}
  void get(const std::string& url, const std::string& tag, Callback callback) override;
  void cancelAll() override { gate_.cancelAll(); }
  bool busy() const override { return gate_.busy(); }
  void setConnectTimeout(double) override {}

 private:
  MainThreadQueue& mainQueue_;
  Trace* trace_;
  ReplyGate gate_;
};

class OfflineDownloader : public Downloader {
 public:
  OfflineDownloader(MainThreadQueue& mainQueue, Trace* trace) : mainQueue_(mainQueue), trace_(trace) {}
  void downloadBatch(const std::vector<DownloadUnit>& units, const std::string& batchId,
                     Callbacks callbacks) override;
  bool busy() const override { return gate_.busy(); }
  void setConnectionTimeout(double) override {}

 private:
  MainThreadQueue& mainQueue_;
  Trace* trace_;
  ReplyGate gate_;
};

}  // namespace engine
