#pragma once
// The promotion fetcher: a process-wide singleton that fetches the maker's two remote
// promotion files, stores their raw text in the key-value store, parses them and
// downloads up to three promotion images (each at most once per process) into the
// writable directory. The splash and every exit menu ask it to fetch; the exit menu and
// the main-menu overlay read what it stored. It draws nothing.
//
// It reaches the HTTP client and the downloader through the current context at each use,
// and its replies are bound to a token that resetInstance() invalidates, so nothing it
// registered reaches a forgotten instance.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/PromotionRules.h"

namespace engine {
class HttpClient;
struct HttpResponse;
}  // namespace engine

namespace game {

class Promotion {
 public:
  // Paths on the content server and the tag of both requests.
  static constexpr const char* kRulesFilePath = "/vostrel_extra/universal/start_universal_landscape.txt";
  static constexpr const char* kExitFilePath = "/vostrel_extra/universal/back_exit.xml";
  static constexpr const char* kRequestTag = "Get Response";
  static constexpr double kTimeoutSeconds = 4.0;  // connect timeout of requests and downloads

  // A file reply: no response (null) when the request could not be made at all.
  using Reply = std::function<void(engine::HttpClient* client, const engine::HttpResponse* response)>;
  // GET of a path on the content server (tag "Get Response", connect timeout 4 s). Without
  // a content server the reply runs at once with no response, as without a network.
  static void requestFile(const std::string& path, Reply reply);

  static Promotion* instance();  // built on first use, lives for the whole process
  // Forgets the singleton's state (tests and new engine worlds); pending replies are dropped.
  static void resetInstance();

  void callForLinks();  // starts the fetches that are still needed
  void onHttpRequestCompleted(engine::HttpClient* client, const engine::HttpResponse* response);  // exit file
  void onHttpRequestCompleted2(engine::HttpClient* client,
                               const engine::HttpResponse* response);  // rules file

  // Each starts its image download once per process.
  void downLoadImageExit();
  void downLoadImagePro();
  void downLoadImageThumb();
  // One batch of parallel lists (URL, file name in the writable directory) under batchId.
  void downloadImageFromUrl(const std::vector<std::string>& urls, const std::vector<std::string>& fileNames,
                            const std::string& batchId);

  // Downloader callbacks; each outcome counts in callbackCount.
  void successCallback(const std::string& url, const std::string& path, const std::string& batchId);
  void errorCallback(const std::string& batchId, const std::string& error);
  void progressCallback(double) {}  // does nothing

  int getCallbackCount() const { return callbackCount_; }
  bool isRule0On() const { return rule0On_; }
  bool isRule1On() const { return rule1On_; }
  bool isExitFileParsed() const { return exitParsed_; }
  bool isRulesFileParsed() const { return rulesParsed_; }
  const promo::ExitFile& getExitFile() const { return exitFile_; }
  const promo::RulesFile& getRulesFile() const { return rulesFile_; }

 private:
  Promotion() = default;
  std::weak_ptr<bool> token() const { return alive_; }  // expires when the instance is reset

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int callbackCount_ = 0;
  bool exitDownloadStarted_ = false;
  bool promoDownloadStarted_ = false;
  bool thumbDownloadStarted_ = false;
  bool exitParsed_ = false;
  bool rulesParsed_ = false;
  bool rule0On_ = false;
  bool rule1On_ = false;
  promo::ExitFile exitFile_;
  promo::RulesFile rulesFile_;
};

}  // namespace game
