/*
 * Builds the Curl-based HTTP client and downloader from the engine's own services: both receive
 * its main-thread queue and trace, and the downloader also receives its file service.
 */
#include "engine/Engine.h"
#include "engine/services/CurlDownloader.h"
#include "engine/services/CurlHttpClient.h"
#include "hosts/desktop/NetworkBackends.h"

namespace desktop {

std::unique_ptr<engine::HttpClient> createOnlineHttpClient(engine::Engine& engine) {
  return std::make_unique<engine::CurlHttpClient>(engine.mainQueue(), &engine.trace());
}

std::unique_ptr<engine::Downloader> createOnlineDownloader(engine::Engine& engine) {
  return std::make_unique<engine::CurlDownloader>(engine.files(), engine.mainQueue(), &engine.trace());
}

}  // namespace desktop
