#pragma once
// Captures the next drawn frame to a PNG file, then calls back on the main thread.
#include <functional>
#include <string>

namespace engine {

class ScreenCapture {
 public:
  using Callback = std::function<void(bool succeeded, const std::string& fullPath)>;
  virtual ~ScreenCapture() = default;
  // A bare file name goes into the writable directory.
  virtual void captureScreen(Callback callback, const std::string& fileName) = 0;
  virtual bool pending() const = 0;
};

}  // namespace engine
