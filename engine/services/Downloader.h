#pragma once
// Batched file downloads into the writable directory. Callbacks run on the main thread.
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct DownloadUnit {
  std::string url;
  std::string storagePath;  // must lie inside the writable directory
  // Judges the fetched file before it takes the storage path: "" accepts it, anything
  // else is why the download fails. Empty: every complete file is accepted.
  std::function<std::string(const std::string& fetchedPath)> check = {};
};

class Downloader {
 public:
  struct Callbacks {
    std::function<void(const DownloadUnit&, const std::string& error)> onError;
    std::function<void(const DownloadUnit&, double fraction)> onProgress;
    std::function<void(const DownloadUnit&)> onSuccess;
  };
  virtual ~Downloader() = default;
  virtual void downloadBatch(const std::vector<DownloadUnit>& units, const std::string& batchId,
                             Callbacks callbacks) = 0;
  virtual bool busy() const = 0;
  virtual void setConnectionTimeout(double seconds) = 0;

  // The last step of every backend, on the main thread, once a unit's bytes lie complete
  // in fetchedPath: runs the unit's check, then moves the file to finalPath. Returns ""
  // on success; otherwise the reason, with `refused` telling a check that refused the
  // file from a failed move, and neither file is left behind (an older file under the
  // final name is stale then).
  static std::string placeFetchedFile(const DownloadUnit& unit, const std::string& fetchedPath,
                                      const std::string& finalPath, bool& refused);
};

}  // namespace engine
