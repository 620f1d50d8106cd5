#pragma once
// Downloader on libcurl. Each unit is written to a temporary file beside its storage path
// and renamed over it (on the main thread) only when the transfer completed with a 2xx
// status and the unit's check accepts the file; on failure the
// temporary file and any older file under the storage path are removed, so the final
// name never holds a partial or stale file. Storage paths must lie inside the writable
// directory; only http and https (also across redirects); at most 8 MiB a file.
// Callbacks run on the main thread, never after the downloader is destroyed.
// Emits a "download" trace event per finished unit.
#include <cstddef>
#include <memory>
#include <optional>

#include "engine/services/Downloader.h"
#include "engine/services/ReplyGate.h"

namespace engine {

class CurlWorker;
class FileUtils;
class MainThreadQueue;
class Trace;

class CurlDownloader : public Downloader {
 public:
  // files and the queue must outlive the downloader; trace may be null.
  CurlDownloader(FileUtils& files, MainThreadQueue& mainQueue, Trace* trace);
  ~CurlDownloader() override;

  void downloadBatch(const std::vector<DownloadUnit>& units, const std::string& batchId,
                     Callbacks callbacks) override;
  bool busy() const override { return gate_.busy(); }
  void setConnectionTimeout(double seconds) override { connectTimeout_ = seconds; }
  void setMaxFileBytes(std::size_t bytes) { maxBytes_ = bytes; }
  void cancelAll();

  // The absolute storage path when it lies inside the writable directory.
  std::optional<std::string> resolveStoragePath(const std::string& path) const;

 private:
  void start(const DownloadUnit& unit, const std::string& finalPath,
             const std::shared_ptr<Callbacks>& callbacks);
  void fail(const DownloadUnit& unit, const std::string& error, const std::shared_ptr<Callbacks>& callbacks);

  FileUtils& files_;
  MainThreadQueue& mainQueue_;
  Trace* trace_;
  ReplyGate gate_;
  double connectTimeout_ = 30;
  std::size_t maxBytes_ = 8 * 1024 * 1024;
  std::unique_ptr<CurlWorker> worker_;
};

}  // namespace engine
