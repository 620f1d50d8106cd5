#pragma once
// Batched file downloads into the writable directory. Callbacks run on the main thread.
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct DownloadUnit {
  std::string url;
  std::string storagePath;  // must lie inside the writable directory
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
};

}  // namespace engine
