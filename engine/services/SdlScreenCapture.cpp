#include "engine/services/SdlScreenCapture.h"

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Renderer.h"
#include "engine/services/FileUtils.h"
#include "engine/services/MainThreadQueue.h"

namespace engine {

SdlScreenCapture::SdlScreenCapture(FileUtils& files, MainThreadQueue& mainQueue, Trace* trace)
    : files_(files), mainQueue_(mainQueue), trace_(trace) {}

std::string SdlScreenCapture::resolvePath(const std::string& fileName) const {
  if (!fileName.empty() && fileName.front() == '/') return fileName;
  return files_.getWritablePath() + fileName;
}

void SdlScreenCapture::captureScreen(Callback callback, const std::string& fileName) {
  requests_.push_back({std::move(callback), resolvePath(fileName)});
}

void SdlScreenCapture::afterFrameDrawn(RenderBackend& backend) {
  if (requests_.empty()) return;
  std::vector<Request> requests;
  requests.swap(requests_);

  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
  bool haveFrame = backend.readPixels(rgba, width, height);
  for (Request& request : requests) {
    bool ok = false;
    if (!haveFrame) {
      logError("capture: no drawn frame to write to %s", request.path.c_str());
    } else {
      std::string error;
      ok = writePng(request.path, rgba, width, height, &error);
      if (!ok) logError("capture: %s", error.c_str());
    }
    if (trace_) trace_->emit("capture", {{"path", request.path}, {"ok", ok}});
    if (request.callback) {
      std::weak_ptr<bool> alive = alive_;
      mainQueue_.post([alive, callback = std::move(request.callback), ok, path = request.path] {
        if (alive.lock()) callback(ok, path);  // dropped once the service is gone
      });
    }
  }
}

}  // namespace engine
