#include "hosts/web/services/WebStorage.h"

#include <emscripten.h>

namespace web {
namespace {

bool changed = false;

}  // namespace

void markStorageChanged() { changed = true; }

void syncStorageIfChanged() {
  if (!changed) return;
  changed = false;
  // The page's moxelundStorage.push queues a second push behind one in progress.
  EM_ASM({
    if (Module.moxelundStorage) Module.moxelundStorage.push();
  });
}

bool storageSyncPending() {
  return changed || EM_ASM_INT({ return Module.moxelundStorage && Module.moxelundStorage.busy() ? 1 : 0; });
}

}  // namespace web
