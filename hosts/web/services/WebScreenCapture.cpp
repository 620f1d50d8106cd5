/*
 * Requests an IndexedDB push after frames that had a capture waiting.
 */
#include "hosts/web/services/WebScreenCapture.h"

#include "hosts/web/services/WebStorage.h"

namespace web {

void WebScreenCapture::afterFrameDrawn(engine::RenderBackend& backend) {
  // Read before the base call, which may clear it.
  bool writing = pending();
  SdlScreenCapture::afterFrameDrawn(backend);
  if (writing) markStorageChanged();
}

}  // namespace web
