#pragma once
// Platform calls on a desktop. openURL accepts only market:, http: and https: links and
// hands them to xdg-open as one argv entry (no shell); anything else is logged and refused.
// Headless runs pass openUrls = false: accepted links are only traced ("url" events).
#include <functional>
#include <string>
#include <vector>

#include "engine/services/Platform.h"

namespace engine {

class Trace;

class DesktopPlatform : public Platform {
 public:
  using UrlOpener = std::function<void(const std::string& url)>;
  using ExitHandler = std::function<void(int status)>;

  // trace may be null.
  DesktopPlatform(Trace* trace, bool openUrls);

  void openURL(const std::string& url) override;
  void endProcess(int status) override;  // runs the exit handler (default std::exit)
  void setAccelerometerEnabled(bool enabled) override { accelerometer_ = enabled; }

  void setUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }  // replaces xdg-open
  void setExitHandler(ExitHandler handler) { exitHandler_ = std::move(handler); }
  bool accelerometerEnabled() const { return accelerometer_; }
  const std::vector<std::string>& openedUrls() const { return opened_; }  // accepted links

  static bool isAllowedUrl(const std::string& url);

 private:
  Trace* trace_;
  bool openUrls_;
  UrlOpener opener_;
  ExitHandler exitHandler_;
  bool accelerometer_ = false;
  std::vector<std::string> opened_;
};

}  // namespace engine
