#pragma once
// Captures the next drawn frame to a PNG file, then calls back on the main thread.
#include <functional>
#include <string>

namespace engine {

class RenderBackend;

class ScreenCapture {
 public:
  using Callback = std::function<void(bool succeeded, const std::string& fullPath)>;
  virtual ~ScreenCapture() = default;
  // A bare file name goes into the writable directory.
  virtual void captureScreen(Callback callback, const std::string& fileName) = 0;
  virtual bool pending() const = 0;  // a capture waits for the next drawn frame
  // Called by the director right after a frame was drawn (before the pool drains):
  // writes pending captures and queues their callbacks for the main thread.
  virtual void afterFrameDrawn(RenderBackend& backend) = 0;
};

}  // namespace engine
