/*
 * Turns queued capture requests into PNG files once a frame has been drawn. afterFrameDrawn()
 * reads the pixels once for all waiting requests, starts one write per request and posts one reply
 * per request to the main-thread queue. A future links the two: the reply waits on it for the
 * result of the write.
 */
#include "engine/services/SdlScreenCapture.h"

#include <cstdint>
#include <future>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/WorkerPool.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Renderer.h"
#include "engine/services/FileUtils.h"
#include "engine/services/MainThreadQueue.h"

namespace engine {

SdlScreenCapture::SdlScreenCapture(FileUtils& files, MainThreadQueue& mainQueue, Trace* trace,
                                   WorkerPool* workers)
    : files_(files), mainQueue_(mainQueue), trace_(trace), workers_(workers) {}

std::string SdlScreenCapture::resolvePath(const std::string& fileName) const {
  // An absolute name is used as it stands. Any other is appended directly, so the slash between
  // must come from getWritablePath().
  if (!fileName.empty() && fileName.front() == '/') return fileName;
  return files_.getWritablePath() + fileName;
}

void SdlScreenCapture::captureScreen(Callback callback, const std::string& fileName) {
  requests_.push_back({std::move(callback), resolvePath(fileName)});
}

void SdlScreenCapture::afterFrameDrawn(RenderBackend& backend) {
  if (requests_.empty()) return;
  std::vector<Request> requests;
  // Emptying the member ends pending() for these requests.
  requests.swap(requests_);

  // Shared by the write jobs, so the pixels live until the last of them is done with them.
  auto rgba = std::make_shared<std::vector<std::uint8_t>>();
  int width = 0, height = 0;
  bool haveFrame = backend.readPixels(*rgba, width, height);
  for (Request& request : requests) {
    struct Written {
      bool ok = false;
      std::string error;
    };
    std::shared_future<Written> written;
    if (!haveFrame) {
      // Without a frame the future is ready at once with an error, so failures take the same reply
      // path as writes.
      std::promise<Written> none;
      none.set_value({false, "no drawn frame to write to " + request.path});
      written = none.get_future().share();
    } else {
      // std::promise is move-only; the shared pointer keeps the closure copyable.
      auto promise = std::make_shared<std::promise<Written>>();
      written = promise->get_future().share();
      auto write = [promise, rgba, width, height, path = request.path] {
        Written result;
        result.ok = writePng(path, *rgba, width, height, &result.error);
        promise->set_value(std::move(result));
      };
      if (workers_)
        workers_->post(std::move(write));
      else
        write();
    }
    // Expires with the service's alive_, which lets the reply detect destruction without touching
    // the service.
    std::weak_ptr<bool> alive = alive_;
    mainQueue_.post(
        [alive, trace = trace_, written, callback = std::move(request.callback), path = request.path] {
          const Written& result = written.get();  // the file is complete
          if (!alive.lock()) return;              // dropped once the service is gone
          if (!result.ok) logError("capture: %s", result.error.c_str());
          if (trace) trace->emit("capture", {{"path", path}, {"ok", result.ok}});
          if (callback) callback(result.ok, path);
        });
  }
}

}  // namespace engine
