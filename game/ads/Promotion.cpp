/*
 * Fetches two remote text files and the images they name, and leaves texts, image paths and
 * completion flags in the key-value store for other code to read. callForLinks starts the requests
 * through requestFile; each reply handler stores and parses its file, then starts image downloads,
 * whose outcomes reach successCallback or errorCallback under the batch id given at the start.
 * Parsing must come before the downloads, which take their URLs from the parsed files. Replies and
 * downloader callbacks check the instance's token before they touch it.
 */
#include "game/ads/Promotion.h"

#include <algorithm>
#include <utility>

#include "engine/Context.h"
#include "engine/core/Log.h"
#include "engine/render/ImageLimits.h"
#include "engine/services/Downloader.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/KeyValueStore.h"
#include "game/app/SettingsKeys.h"

namespace game {
namespace {

// These ids come back with the downloader's callbacks and select the flags to update, so a batch
// under another id is only counted and logged.
constexpr const char* kExitBatch = "exitLoader";
constexpr const char* kPromoBatch = "promotionLoader";
constexpr const char* kThumbBatch = "thumbLoader";
constexpr const char* kExitImageFile = "exitImage.png";
constexpr const char* kPromoImageFile = "adImage.png";
constexpr const char* kThumbImageFile = "newImage.png";

engine::KeyValueStore* store() { return engine::Context::current().store; }

std::unique_ptr<Promotion>& slot() {
  static std::unique_ptr<Promotion> instance;
  return instance;
}

// A reply counts only when the transfer worked and the status is 200: a body cut short or
// over the bound arrives with status 200 but is not the file.
bool usable(const engine::HttpResponse* response) {
  return response && response->succeeded && response->statusCode == 200;
}

void logFailure(const char* file, const engine::HttpResponse* response) {
  if (!response)
    engine::log("Promotion: %s not fetched (no HTTP client)", file);
  else
    engine::log("Promotion: %s not fetched (status %ld%s%s)", file, response->statusCode,
                response->error.empty() ? "" : ", ", response->error.c_str());
}

}  // namespace

void Promotion::requestFile(const std::string& path, Reply reply) {
  engine::Context& context = engine::Context::current();
  engine::HttpClient* client = context.http;
  if (!client) {
    // The reply runs before requestFile returns here, and both its arguments are null.
    reply(client, nullptr);
    return;
  }
  client->setConnectTimeout(kTimeoutSeconds);
  // The response pointer refers to the client's object, so a reply must copy what it needs and not
  // keep the pointer.
  client->get(
      context.contentServer + path, kRequestTag,
      [client, reply = std::move(reply)](const engine::HttpResponse& response) { reply(client, &response); });
}

Promotion* Promotion::instance() {
  std::unique_ptr<Promotion>& instance = slot();
  // std::make_unique cannot reach the private constructor, hence the plain new.
  if (!instance) instance.reset(new Promotion());
  return instance.get();
}

// Destroying the instance expires the tokens it gave out, so late callbacks return before using
// it. The next instance() begins with its started flags false and may download the images again.
void Promotion::resetInstance() { slot().reset(); }

void Promotion::callForLinks() {
  engine::KeyValueStore* s = store();
  std::weak_ptr<bool> alive = token();
  // A true value stored by an earlier run also skips the exit file, and exitFile_ then stays as it
  // is.
  if (!s->getBoolForKey(keys::kDownloadExitImageComplete, false)) {
    requestFile(kExitFilePath,
                [this, alive](engine::HttpClient* client, const engine::HttpResponse* response) {
                  if (!alive.expired()) onHttpRequestCompleted(client, response);
                });
  }
  // successCallback leaves kDownloadAdImageComplete false, so a finished promotion image does not
  // stop the next call from fetching the rules file again.
  if (!(s->getBoolForKey(keys::kDownloadAdImageComplete, false) &&
        s->getBoolForKey(keys::kLoadingImages, false))) {
    requestFile(kRulesFilePath,
                [this, alive](engine::HttpClient* client, const engine::HttpResponse* response) {
                  if (!alive.expired()) onHttpRequestCompleted2(client, response);
                });
  }
}

void Promotion::onHttpRequestCompleted(engine::HttpClient*, const engine::HttpResponse* response) {
  engine::KeyValueStore* s = store();
  // A failed fetch leaves the stored text and the parsed file of an earlier success in place.
  if (!usable(response)) {
    logFailure(kExitFilePath, response);
    s->setBoolForKey(keys::kLoadingImages, false);
    return;
  }
  s->setStringForKey(keys::kRulesExitMetaResponce, response->body);
  exitFile_ = promo::parseExitFile(s->getStringForKey(keys::kRulesExitMetaResponce, keys::kNull));
  if (exitFile_.truncated)
    engine::logBadInput("Promotion: %s holds more than %zu comma tokens; the rest is ignored", kExitFilePath,
                        promo::kTableSize);
  if (exitFile_.imageUrl.empty())
    engine::logBadInput("Promotion: %s names no icon sheet (<img>...</img>)", kExitFilePath);
  exitParsed_ = true;
  downLoadImageExit();
}

void Promotion::onHttpRequestCompleted2(engine::HttpClient*, const engine::HttpResponse* response) {
  engine::KeyValueStore* s = store();
  if (!usable(response)) {
    logFailure(kRulesFilePath, response);
    s->setBoolForKey(keys::kLoadingImages, false);
    return;
  }
  s->setStringForKey(keys::kRulesMetaResponce, response->body);
  rulesFile_ = promo::parseRulesFile(s->getStringForKey(keys::kRulesMetaResponce, keys::kNull));
  if (rulesFile_.truncated)
    engine::logBadInput("Promotion: %s holds more than %zu fields or 4 new-app ids; the rest is ignored",
                        kRulesFilePath, promo::kTableSize);
  rule0On_ = rulesFile_.rule0On;
  rule1On_ = rulesFile_.rule1On;
  // A missing or non-numeric field arrives as 0 and is stored as 0, so the loading screen then
  // reads 0 and not its own fallback. A file that ends after a third field of "c=3" stores useCase
  // 3, load 0 and show 0.
  s->setIntegerForKey(keys::kUseCase, rulesFile_.useCase);
  s->setIntegerForKey(keys::kLoad, rulesFile_.load);
  s->setIntegerForKey(keys::kShow, rulesFile_.show);
  // An empty URL starts nothing and leaves the once-only flag unset, so a later rules file can
  // still supply the image.
  if (!rulesFile_.thumbUrl.empty()) downLoadImageThumb();
  rulesParsed_ = true;
  if (!rulesFile_.promoImageUrl.empty()) downLoadImagePro();
}

namespace {

// Marks the download as started and points its path key at the final file.
void prepareDownload(const char* completeKey, const char* pathKey, const char* fileName) {
  engine::Context& context = engine::Context::current();
  // Cleared before the path is set, so the new path is never paired with a complete flag left by
  // an earlier download.
  context.store->setBoolForKey(completeKey, false);
  context.store->setStringForKey(pathKey, context.files->getWritablePath() + fileName);
}

}  // namespace

void Promotion::downLoadImageExit() {
  // Each accepted exit file leads here, but only the first starts a download. The flag is not
  // cleared on failure, so another attempt needs a new instance.
  if (exitDownloadStarted_) return;
  exitDownloadStarted_ = true;
  prepareDownload(keys::kDownloadExitImageComplete, keys::kExitImagePath, kExitImageFile);
  instance()->downloadImageFromUrl({exitFile_.imageUrl}, {kExitImageFile}, kExitBatch);
}

void Promotion::downLoadImagePro() {
  if (promoDownloadStarted_) return;
  promoDownloadStarted_ = true;
  prepareDownload(keys::kDownloadAdImageComplete, keys::kAdImagePath, kPromoImageFile);
  instance()->downloadImageFromUrl({rulesFile_.promoImageUrl}, {kPromoImageFile}, kPromoBatch);
}

void Promotion::downLoadImageThumb() {
  if (thumbDownloadStarted_) return;
  thumbDownloadStarted_ = true;
  prepareDownload(keys::kDownloadThumbImageComplete, keys::kNewImagePath, kThumbImageFile);
  instance()->downloadImageFromUrl({rulesFile_.thumbUrl}, {kThumbImageFile}, kThumbBatch);
}

void Promotion::downloadImageFromUrl(const std::vector<std::string>& urls,
                                     const std::vector<std::string>& fileNames, const std::string& batchId) {
  engine::Context& context = engine::Context::current();
  engine::Downloader* downloader = context.downloader;
  // No callback follows in this case, so the completion flag stays false as prepareDownload left
  // it.
  if (!downloader) return;
  if (urls.size() != fileNames.size())
    engine::logError("Promotion: batch '%s' has %zu URLs for %zu file names; the extra ones are skipped",
                     batchId.c_str(), urls.size(), fileNames.size());
  context.store->setBoolForKey(keys::kLoadingImages, true);
  std::vector<engine::DownloadUnit> units;
  // Pairs URLs with names by position and stops at the shorter list: three URLs and two names give
  // two units.
  for (std::size_t i = 0; i < std::min(urls.size(), fileNames.size()); ++i)
    units.push_back({urls[i], context.files->getWritablePath() + fileNames[i], engine::checkDecodableImage});
  std::weak_ptr<bool> alive = token();
  engine::Downloader::Callbacks callbacks;
  // batchId is captured by copy because the callbacks can outlive this call; the token is tested
  // first because the instance may be gone by then.
  callbacks.onError = [this, alive, batchId](const engine::DownloadUnit&, const std::string& error) {
    if (!alive.expired()) errorCallback(batchId, error);
  };
  callbacks.onProgress = [this, alive](const engine::DownloadUnit&, double fraction) {
    if (!alive.expired()) progressCallback(fraction);
  };
  callbacks.onSuccess = [this, alive, batchId](const engine::DownloadUnit& unit) {
    if (!alive.expired()) successCallback(unit.url, unit.storagePath, batchId);
  };
  downloader->setConnectionTimeout(kTimeoutSeconds);
  downloader->downloadBatch(units, batchId, std::move(callbacks));
}

void Promotion::successCallback(const std::string& url, const std::string& path, const std::string& batchId) {
  ++callbackCount_;
  engine::KeyValueStore* s = store();
  engine::log("Promotion: %s downloaded to %s", url.c_str(), path.c_str());
  if (batchId == kExitBatch) {
    s->setBoolForKey(keys::kDownloadExitImageComplete, true);
  } else if (batchId == kPromoBatch) {
    // Written true and at once false again, so the stored value ends false: the main-menu
    // overlay keeps the promotion image and the thumbnail switched off.
    s->setBoolForKey(keys::kDownloadAdImageComplete, true);
    s->setBoolForKey(keys::kDownloadAdImageComplete, false);
  } else if (batchId == kThumbBatch) {
    s->setBoolForKey(keys::kDownloadThumbImageComplete, true);
    s->setBoolForKey(keys::kDownloadThumbImageComplete, false);
  }
}

// The error is charged to the batch that failed (the shared counter alone cannot tell
// which batch an error belongs to): a failed exit image forgets the exit text, a failed
// promotion image the rules text, a failed thumbnail only its own flag.
void Promotion::errorCallback(const std::string& batchId, const std::string& error) {
  ++callbackCount_;
  engine::KeyValueStore* s = store();
  engine::log("Promotion: download '%s' failed: %s", batchId.c_str(), error.c_str());
  if (batchId == kExitBatch) {
    // Only the stored text is forgotten; exitFile_ and exitParsed_ keep their values. With the
    // flag false, the next callForLinks requests the exit file again and can restore the text, but
    // exitDownloadStarted_ keeps the image from being downloaded again.
    s->setStringForKey(keys::kRulesExitMetaResponce, keys::kNull);
    s->setBoolForKey(keys::kDownloadExitImageComplete, false);
  } else if (batchId == kPromoBatch) {
    s->setStringForKey(keys::kRulesMetaResponce, keys::kNull);
    s->setBoolForKey(keys::kDownloadAdImageComplete, false);
  } else if (batchId == kThumbBatch) {
    s->setBoolForKey(keys::kDownloadThumbImageComplete, false);
  }
}

}  // namespace game
