/*
 * Passes each outgoing host message through the simulated host first, then as text to the page's
 * JavaScript object, if present.
 */
#include "hosts/web/PageHost.h"

#include <emscripten.h>

namespace web {

PageHost::PageHost(engine::Context& context) : SimulatedHost(context, Options{}) {}

void PageHost::sendToHost(const std::string& json) {
  SimulatedHost::sendToHost(json);
  EM_ASM(
      {
        var text = UTF8ToString($0);
        if (Module.moxelundPage) Module.moxelundPage.toHost(text);
      },
      json.c_str());
}

}  // namespace web
