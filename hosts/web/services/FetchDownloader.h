#pragma once
// Downloader in the browser, on emscripten's fetch. The desktop's contract: storage paths
// must lie inside the writable directory, only http and https, at most 8 MiB a file; a
// finished 2xx reply is written to a temporary file beside the storage path and, once the
// unit's check accepts it, renamed over it on the main thread; on failure any older file
// under that name is removed. Callbacks run through the main-thread queue, never after
// the downloader is gone. Written files are pushed to IndexedDB with the settings. Emits a "download" trace event per unit.
#include <cstddef>
#include <memory>

#include "engine/services/Downloader.h"
#include "engine/services/ReplyGate.h"

namespace engine {
class FileUtils;
class MainThreadQueue;
class Trace;
}  // namespace engine

namespace web {

class FetchDownloader : public engine::Downloader {
 public:
  FetchDownloader(engine::FileUtils& files, engine::MainThreadQueue& mainQueue, engine::Trace* trace);
  ~FetchDownloader() override { gate_.cancelAll(); }

  void downloadBatch(const std::vector<engine::DownloadUnit>& units, const std::string& batchId,
                     Callbacks callbacks) override;
  bool busy() const override { return gate_.busy(); }
  void setConnectionTimeout(double seconds) override { timeout_ = seconds; }
  void setMaxFileBytes(std::size_t bytes) { maxBytes_ = bytes; }

 private:
  using Ticket = std::shared_ptr<engine::ReplyGate::Ticket>;
  void deliver(const Ticket& ticket, const std::shared_ptr<Callbacks>& callbacks,
               const engine::DownloadUnit& unit, const std::string& path, const std::string& error,
               bool badInput);

  engine::FileUtils& files_;
  engine::MainThreadQueue& mainQueue_;
  engine::Trace* trace_;
  engine::ReplyGate gate_;
  double timeout_ = 30;
  std::size_t maxBytes_ = 8 * 1024 * 1024;
};

}  // namespace web
