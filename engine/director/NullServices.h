#pragma once
// Stand-ins for the services an engine world may lack: a screen capture without pixels
// and a platform that only remembers what was asked of it. (Offline HTTP, downloads and
// a recording audio engine live in engine/services.)
#include <memory>
#include <string>
#include <vector>

#include "engine/services/Platform.h"
#include "engine/services/ScreenCapture.h"

namespace engine {

class MainThreadQueue;

// No pixels to capture: every capture reports failure on the main thread, in a later
// frame, never inside the call. Destroying it drops callbacks not yet run.
class NullScreenCapture : public ScreenCapture {
 public:
  explicit NullScreenCapture(MainThreadQueue& queue) : queue_(queue) {}
  void captureScreen(Callback callback, const std::string& fileName) override;
  bool pending() const override { return false; }
  void afterFrameDrawn(RenderBackend&) override {}

 private:
  MainThreadQueue& queue_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class NullPlatform : public Platform {
 public:
  void openURL(const std::string& url) override { urls.push_back(url); }
  void endProcess(int status) override { exitStatus = status; }
  void setAccelerometerEnabled(bool enabled) override { accelerometer = enabled; }

  std::vector<std::string> urls;
  int exitStatus = -1;  // -1 until endProcess
  bool accelerometer = false;
};

}  // namespace engine
