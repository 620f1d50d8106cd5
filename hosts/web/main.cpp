// The web host: the page passes its URL's options as arguments. With --headless (the
// page's ?script=) the headless driver runs inside the page exactly as on the desktop;
// otherwise the game is played on the canvas.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "hosts/desktop/DesktopOptions.h"
#include "hosts/desktop/HeadlessDriver.h"
#include "hosts/web/PagePlay.h"

int main(int argc, char** argv) {
  DesktopOptions options;
  std::string error;
  if (!desktop::parseDesktopOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "error: moxelund: %s\n", error.c_str());
    return 2;
  }
  if (!options.headless) {
    if (!web::startPlay(options))
      EM_ASM({
        if (Module.moxelundPage) Module.moxelundPage.failed();
      });
    return 0;
  }
  // In the page the driver runs each script to its end in one go, so nothing can answer
  // a request from outside: it runs without a content server, as the desktop's default.
  int code = 2;
  if (!options.contentServer.empty()) {
    std::fprintf(stderr, "error: moxelund: the driver in the page runs without a content server\n");
  } else {
    code = desktop::runHeadless(options);
  }
  std::fflush(stdout);
  std::fflush(stderr);
  EM_ASM(
      {
        if (Module.moxelundPage) Module.moxelundPage.driverFinished($0);
      },
      code);
  return code;
}
