/*
 * Fetches each unit of a batch and turns its outcome into a success or error callback.
 * downloadBatch refuses bad paths and URLs, fetches the rest and writes a good body to a .part
 * file; deliver then posts the last step to the main-thread queue, where the file is put in place,
 * storage is marked changed and the caller is told. Each unit holds a ticket from the gate, and
 * later steps check it before they touch the downloader or call back.
 */
#include "hosts/web/services/FetchDownloader.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/services/FileUtils.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/UrlScheme.h"
#include "hosts/web/services/FetchRequest.h"
#include "hosts/web/services/WebStorage.h"

namespace web {
namespace fs = std::filesystem;
namespace {

// Writes the body to a temporary file beside the final name; "" on success.
std::string writeBeside(const std::string& tmpPath, const std::string& body) {
  // The code in ec is not examined: if the folder could not be made, fopen fails and that gives
  // the error.
  std::error_code ec;
  fs::create_directories(fs::path(tmpPath).parent_path(), ec);
  std::FILE* f = std::fopen(tmpPath.c_str(), "wb");
  if (!f) return "cannot write the file";
  bool ok = std::fwrite(body.data(), 1, body.size(), f) == body.size();
  // fclose comes first in the condition so the file is closed even after a short write; buffered
  // data may also fail only at this point.
  if (std::fclose(f) == 0 && ok) return "";
  std::remove(tmpPath.c_str());
  return "cannot write the file";
}

}  // namespace

FetchDownloader::FetchDownloader(engine::FileUtils& files, engine::MainThreadQueue& mainQueue,
                                 engine::Trace* trace)
    : files_(files), mainQueue_(mainQueue), trace_(trace) {}

void FetchDownloader::downloadBatch(const std::vector<engine::DownloadUnit>& units,
                                    const std::string& batchId, Callbacks callbacks) {
  // Shared by all units of the batch, since their fetches finish after this call has returned.
  auto shared = std::make_shared<Callbacks>(std::move(callbacks));
  for (const auto& unit : units) {
    auto ticket = std::make_shared<engine::ReplyGate::Ticket>(gate_.issue());
    auto finalPath = files_.resolveWritablePath(unit.storagePath);
    if (!finalPath) {
      engine::logBadInput(
          "download %s (batch %s): storage path \"%s\" is not inside the writable directory %s; refused",
          unit.url.c_str(), batchId.c_str(), unit.storagePath.c_str(), files_.getWritablePath().c_str());
      // A refusal goes through the queue too, so onError never runs inside downloadBatch, and the
      // other units still go ahead.
      deliver(ticket, shared, unit, unit.storagePath, "storage path outside the writable directory", false);
      continue;
    }
    if (!engine::isHttpUrl(unit.url)) {
      engine::logBadInput("download %s (batch %s): only http and https URLs are fetched; refused",
                          unit.url.c_str(), batchId.c_str());
      deliver(ticket, shared, unit, unit.storagePath, "only http and https URLs are fetched", false);
      continue;
    }
    FetchCallbacks fetch;
    engine::MainThreadQueue* queue = &mainQueue_;
    fetch.progress = [queue, ticket, shared, unit](double fraction) {
      if (!ticket->valid()) return;
      // The ticket is tested again when the posted call runs, as a cancel can fall between posting
      // and running.
      queue->post([ticket, shared, unit, fraction] {
        if (ticket->valid() && shared->onProgress) shared->onProgress(unit, fraction);
      });
    };
    std::string path = *finalPath;
    // Copied now, so a later setMaxFileBytes does not affect a fetch already under way.
    std::size_t limit = maxBytes_;
    fetch.done = [this, ticket, shared, unit, path, limit](FetchResult result) {
      if (!ticket->valid()) return;  // cancelled or gone: nothing is written
      std::string error;
      bool badInput = false;
      // Size is judged before status, so an oversized error page counts as too large. A body of
      // exactly the limit passes: 8388608 bytes is accepted by default, 8388609 is not.
      if (result.bytes > limit) {
        error = "file larger than " + std::to_string(limit) + " bytes";
        badInput = true;
      } else if (result.status == 0) {
        error = "no answer (network error, time-out or refused by the browser)";
      } else if (!result.ok) {
        error = "HTTP status " + std::to_string(result.status);
      } else {
        error = writeBeside(path + ".part", result.body);
      }
      if (!error.empty()) std::remove(path.c_str());  // an older file there is stale now
      deliver(ticket, shared, unit, path, error, badInput);
    };
    startFetch(unit.url, timeout_, std::move(fetch));
  }
}

void FetchDownloader::deliver(const Ticket& ticket, const std::shared_ptr<Callbacks>& callbacks,
                              const engine::DownloadUnit& unit, const std::string& path,
                              const std::string& error, bool badInput) {
  mainQueue_.post(
      [ticket, callbacks, unit, path, error = std::string(error), badInput, trace = trace_]() mutable {
        std::string tmpPath = path + ".part";
        // Cancelled while queued: a successful write has left its .part file behind, which must
        // go. With an error there is none to remove.
        if (!ticket->redeem()) {
          if (error.empty()) std::remove(tmpPath.c_str());
          return;
        }
        // Must run before ok is computed, because placing the file can still fail.
        if (error.empty()) error = placeFetchedFile(unit, tmpPath, path, badInput);
        // Marked on failure too, since an older file may have been removed.
        markStorageChanged();
        bool ok = error.empty();
        if (badInput) {
          engine::logBadInput("download %s -> %s failed: %s", unit.url.c_str(), path.c_str(), error.c_str());
        } else if (!ok) {
          engine::log("download %s -> %s failed: %s", unit.url.c_str(), path.c_str(), error.c_str());
        }
        if (trace) trace->emit("download", {{"url", unit.url}, {"path", path}, {"ok", ok}});
        if (ok && callbacks->onSuccess) callbacks->onSuccess(unit);
        if (!ok && callbacks->onError) callbacks->onError(unit, error);
      });
}

}  // namespace web
