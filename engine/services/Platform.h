#pragma once
// Calls into the operating system: open a link, end the process, the accelerometer.
#include <string>

namespace engine {

class Platform {
 public:
  virtual ~Platform() = default;
  virtual void openURL(const std::string& url) = 0;
  virtual void endProcess(int status) = 0;
  virtual void setAccelerometerEnabled(bool enabled) = 0;
};

}  // namespace engine
