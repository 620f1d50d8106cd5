#pragma once
// Screen capture into PNG files: a request waits for the next drawn frame, whose pixels
// are written (atomically, see PngWriter) and reported on the main thread. Callbacks not
// yet run when the service is destroyed are dropped.
#include <memory>
#include <string>
#include <vector>

#include "engine/services/ScreenCapture.h"

namespace engine {

class FileUtils;
class MainThreadQueue;
class Trace;

class SdlScreenCapture : public ScreenCapture {
 public:
  // trace may be null; otherwise each written capture emits a "capture" event.
  SdlScreenCapture(FileUtils& files, MainThreadQueue& mainQueue, Trace* trace);

  void captureScreen(Callback callback, const std::string& fileName) override;
  bool pending() const override { return !requests_.empty(); }
  void afterFrameDrawn(RenderBackend& backend) override;

  // The full path a capture of fileName is written to: relative names go into the
  // writable directory.
  std::string resolvePath(const std::string& fileName) const;

 private:
  struct Request {
    Callback callback;
    std::string path;
  };
  FileUtils& files_;
  MainThreadQueue& mainQueue_;
  Trace* trace_;
  std::vector<Request> requests_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
