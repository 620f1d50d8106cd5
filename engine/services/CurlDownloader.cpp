/*
 * Fetches units on a worker thread and settles them on the main thread. downloadBatch checks each
 * path and URL; start then opens a temporary file and gives the transfer to the worker, whose
 * completion lambda posts the outcome, while fail posts refusals through the same queue. Each unit
 * holds a gate ticket that its final closure must redeem before reporting, which is how cancelling
 * silences it. The curl callbacks and the completion lambda share one FileSink, and a whole batch
 * shares one Callbacks object.
 */
#include "engine/services/CurlDownloader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/services/CurlWorker.h"
#include "engine/services/FileUtils.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/UrlScheme.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// Lives on the worker thread for the length of one transfer.
struct FileSink {
  FILE* file = nullptr;
  std::string tmpPath;
  std::size_t written = 0;
  std::size_t limit = 0;
  bool overLimit = false;
  bool writeFailed = false;
  std::function<void(double)> progress;
  // Starts at -1 so that 0 percent counts as a change and is reported.
  int lastPercent = -1;
};

std::size_t writeToFile(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<FileSink*>(user);
  std::size_t n = size * count;
  // Tested before writing, so the file never grows past the limit. Returning a short count makes
  // libcurl end with a general write error; the flags keep the actual cause.
  if (sink->written + n > sink->limit) {
    sink->overLimit = true;
    return 0;  // aborts the transfer
  }
  if (std::fwrite(data, 1, n, sink->file) != n) {
    sink->writeFailed = true;
    return 0;
  }
  sink->written += n;
  return n;
}

int reportProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* sink = static_cast<FileSink*>(user);
  // The total is 0 while the size is unknown, so no fraction can be formed. Returning 0 lets the
  // transfer go on.
  if (total <= 0 || !sink->progress) return 0;
  int percent = int(now * 100 / total);
  // Reports whole-percent changes only, to spare the main queue: of 200 bytes, 50 and 51 both give
  // 25 and make one report.
  if (percent != sink->lastPercent) {
    sink->lastPercent = percent;
    sink->progress(double(now) / double(total));
  }
  return 0;
}

// Flushes the temporary file to disk and closes it; false when any of that failed.
bool closeSynced(FILE* file) {
  // fflush hands the stdio buffer to the system before fsync forces it to disk. fclose stands
  // first in the return expression so that it runs even after a failure.
  bool ok = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
  return std::fclose(file) == 0 && ok;
}

// Rounds to the nearest millisecond: 1.5 s gives 1500. Zero or less gives 0, which libcurl takes
// as its built-in connect timeout.
long millis(double seconds) { return seconds > 0 ? long(seconds * 1000 + 0.5) : 0; }

}  // namespace

CurlDownloader::CurlDownloader(FileUtils& files, MainThreadQueue& mainQueue, Trace* trace)
    : files_(files), mainQueue_(mainQueue), trace_(trace), worker_(std::make_unique<CurlWorker>()) {}

CurlDownloader::~CurlDownloader() {
  // Tickets are voided before the worker goes, so replies posted during its shutdown cannot be
  // redeemed.
  gate_.cancelAll();
  worker_.reset();  // aborted transfers remove their temporary files
}

void CurlDownloader::cancelAll() {
  gate_.cancelAll();
  worker_->cancelAll();
}

std::optional<std::string> CurlDownloader::resolveStoragePath(const std::string& path) const {
  return files_.resolveWritablePath(path);
}

void CurlDownloader::downloadBatch(const std::vector<DownloadUnit>& units, const std::string& batchId,
                                   Callbacks callbacks) {
  // Shared because the transfers' closures outlive this call.
  auto shared = std::make_shared<Callbacks>(std::move(callbacks));
  for (const auto& unit : units) {
    auto finalPath = resolveStoragePath(unit.storagePath);
    if (!finalPath) {
      logBadInput(
          "download %s (batch %s): storage path \"%s\" is not inside the writable directory %s; refused",
          unit.url.c_str(), batchId.c_str(), unit.storagePath.c_str(), files_.getWritablePath().c_str());
      fail(unit, "storage path outside the writable directory", shared);
    } else if (!isHttpUrl(unit.url)) {
      logBadInput("download %s (batch %s): only http and https URLs are fetched; refused", unit.url.c_str(),
                  batchId.c_str());
      fail(unit, "only http and https URLs are fetched", shared);
    } else {
      start(unit, *finalPath, shared);
    }
  }
}

void CurlDownloader::fail(const DownloadUnit& unit, const std::string& error,
                          const std::shared_ptr<Callbacks>& callbacks) {
  // The ticket is taken at once, so a refused unit goes through the gate just as a running
  // transfer does.
  auto ticket = std::make_shared<ReplyGate::Ticket>(gate_.issue());
  // Captures the trace pointer rather than this: the closure may still be queued when the
  // downloader is gone.
  mainQueue_.post([trace = trace_, ticket, callbacks, unit, error] {
    if (!ticket->redeem()) return;
    if (trace) trace->emit("download", {{"url", unit.url}, {"path", unit.storagePath}, {"ok", false}});
    if (callbacks->onError) callbacks->onError(unit, error);
  });
}

void CurlDownloader::start(const DownloadUnit& unit, const std::string& finalPath,
                           const std::shared_ptr<Callbacks>& callbacks) {
  std::error_code ec;
  // The error code form does not throw; if the directory is still missing, mkstemp fails below and
  // the unit is reported there.
  fs::create_directories(fs::path(finalPath).parent_path(), ec);
  auto sink = std::make_shared<FileSink>();
  sink->limit = maxBytes_;
  sink->tmpPath = finalPath + ".part-XXXXXX";
  // mkstemp fills in the six X characters in place, so two units with the same storage path get
  // separate temporary files. Staying in the final directory keeps the later rename within one
  // file system.
  int fd = ::mkstemp(sink->tmpPath.data());
  if (fd >= 0) sink->file = ::fdopen(fd, "wb");
  if (!sink->file) {
    logError("download %s: cannot create a temporary file beside %s: %s", unit.url.c_str(), finalPath.c_str(),
             std::strerror(errno));
    // An open descriptor here means fdopen failed, so no FILE owns it and it has to be closed
    // directly.
    if (fd >= 0) {
      ::close(fd);
      ::unlink(sink->tmpPath.c_str());
    }
    fail(unit, "cannot write the file", callbacks);
    return;
  }
  CURL* easy = curl_easy_init();
  if (!easy) {
    std::fclose(sink->file);
    ::unlink(sink->tmpPath.c_str());
    fail(unit, "cannot start a transfer", callbacks);
    return;
  }

  auto ticket = std::make_shared<ReplyGate::Ticket>(gate_.issue());
  MainThreadQueue* queue = &mainQueue_;
  sink->progress = [queue, ticket, callbacks, unit](double fraction) {
    queue->post([ticket, callbacks, unit, fraction] {
      // Only looks at the ticket: redeeming it for progress would use up the one the final reply
      // needs.
      if (ticket->valid() && callbacks->onProgress) callbacks->onProgress(unit, fraction);
    });
  };
  CurlWorker::applyCommonOptions(easy);
  curl_easy_setopt(easy, CURLOPT_URL, unit.url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, millis(connectTimeout_));
  // A stalled transfer (under 1 byte/s for 30 s) fails rather than hanging on.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 30L);
  // Stops early when the server declares too large a size; writeToFile counts the bytes when none
  // is declared.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes_));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeToFile);
  // curl keeps a raw pointer; the completion lambda's shared copy keeps the sink alive through the
  // transfer.
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, sink.get());
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, reportProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, sink.get());
  // libcurl leaves the progress callback uncalled unless this is set to 0.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

  std::size_t limit = maxBytes_;
  worker_->add(easy, [sink, queue, ticket, callbacks, unit, finalPath, limit, trace = trace_](
                         CURL* handle, CURLcode result) {
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // Closed on every outcome, cancelled ones included, before the file is removed or renamed. A
    // failed flush turns an otherwise good transfer into an error.
    bool synced = closeSynced(sink->file);
    sink->file = nullptr;
    std::string error;
    bool badInput = false;
    // The sink's flags come before the curl result, because an abort from writeToFile also shows
    // up as a curl error with a vaguer text.
    if (sink->overLimit || result == CURLE_FILESIZE_EXCEEDED) {
      error = "file larger than " + std::to_string(limit) + " bytes";
      badInput = true;
    } else if (sink->writeFailed || (result == CURLE_OK && !synced)) {
      error = "cannot write the file";
    } else if (result != CURLE_OK) {
      error = curl_easy_strerror(result);
    } else if (status < 200 || status >= 300) {
      error = "HTTP status " + std::to_string(status);
    }
    if (!error.empty()) {
      ::unlink(sink->tmpPath.c_str());
      ::unlink(finalPath.c_str());  // an older file there is stale now
    }
    if (result == CURLE_ABORTED_BY_CALLBACK) return;  // cancelled: nobody waits for it
    queue->post(
        [ticket, callbacks, unit, finalPath, error, badInput, trace, tmpPath = sink->tmpPath]() mutable {
          // Cancelled after the transfer finished: a good file is still under its temporary name
          // and is removed. A failed one was removed before posting.
          if (!ticket->redeem()) {
            if (error.empty()) ::unlink(tmpPath.c_str());
            return;
          }
          // Placing the file can fail too, so success is decided only after it.
          if (error.empty()) error = placeFetchedFile(unit, tmpPath, finalPath, badInput);
          bool ok = error.empty();
          if (badInput) {
            logBadInput("download %s -> %s failed: %s", unit.url.c_str(), finalPath.c_str(), error.c_str());
          } else if (!ok) {
            log("download %s -> %s failed: %s", unit.url.c_str(), finalPath.c_str(), error.c_str());
          }
          if (trace) trace->emit("download", {{"url", unit.url}, {"path", finalPath}, {"ok", ok}});
          if (ok && callbacks->onSuccess) callbacks->onSuccess(unit);
          if (!ok && callbacks->onError) callbacks->onError(unit, error);
        });
  });
}

}  // namespace engine
