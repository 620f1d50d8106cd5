// The desktop host: a window to play in, or with --headless the scripted driver.
#include <cstdio>
#include <string>

#include "engine/core/MemoryTuning.h"
#include "hosts/desktop/DesktopOptions.h"
#include "hosts/desktop/HeadlessDriver.h"
#include "hosts/desktop/WindowHost.h"

int main(int argc, char** argv) {
  engine::keepLargeBuffersOutOfTheHeap();
  DesktopOptions options;
  std::string error;
  if (!desktop::parseDesktopOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "moxelund: %s\n%s", error.c_str(), desktop::desktopUsage());
    return 2;
  }
  if (options.help) {
    std::fputs(desktop::desktopUsage(), stdout);
    return 0;
  }
  return options.headless ? desktop::runHeadless(options) : runWindowed(options);
}
