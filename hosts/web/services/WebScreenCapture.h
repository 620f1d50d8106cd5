#pragma once
// Screen capture on the page: the desktop's PNG capture into the writable directory,
// whose files are then pushed to IndexedDB with the settings.
#include "engine/services/SdlScreenCapture.h"

namespace web {

class WebScreenCapture : public engine::SdlScreenCapture {
 public:
  using SdlScreenCapture::SdlScreenCapture;
  void afterFrameDrawn(engine::RenderBackend& backend) override;
};

}  // namespace web
