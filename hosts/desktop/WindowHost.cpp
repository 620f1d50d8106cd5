#include "hosts/desktop/WindowHost.h"

#include <cstdio>

int runWindowed(const DesktopOptions& options) {
  (void)options;
  std::fputs("moxelund: window mode is not ready yet\n", stderr);
  return 1;
}
