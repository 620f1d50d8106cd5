#pragma once
// Screen capture into PNG files: a request waits for the next drawn frame, whose pixels
// are read back in that frame; compressing and writing the file (atomically, see
// PngWriter) happens on a worker, off the frame. The "capture" trace event and the
// callback come on the main thread at the start of the next frame, once the file is
// complete (that frame waits for it if the worker is not done yet, so runs on the
// simulated clock stay exact). Callbacks not yet run when the service is destroyed are
// dropped; files already being written are still finished.
#include <memory>
#include <string>
#include <vector>

#include "engine/services/ScreenCapture.h"

namespace engine {

class FileUtils;
class MainThreadQueue;
class Trace;
class WorkerPool;

class SdlScreenCapture : public ScreenCapture {
 public:
  // trace may be null; otherwise each written capture emits a "capture" event. workers
  // null: the file is written in the frame, as with a pool of no threads.
  SdlScreenCapture(FileUtils& files, MainThreadQueue& mainQueue, Trace* trace, WorkerPool* workers = nullptr);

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
  WorkerPool* workers_;
  std::vector<Request> requests_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
