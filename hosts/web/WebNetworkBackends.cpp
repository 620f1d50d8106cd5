// The driver's online backends in the browser (see hosts/desktop/NetworkBackends.h).
#include "engine/Engine.h"
#include "hosts/desktop/NetworkBackends.h"
#include "hosts/web/services/FetchDownloader.h"
#include "hosts/web/services/FetchHttpClient.h"

namespace desktop {

// Replies arrive through the engine's own queue, so the engine must outlive the client.
std::unique_ptr<engine::HttpClient> createOnlineHttpClient(engine::Engine& engine) {
  return std::make_unique<web::FetchHttpClient>(engine.mainQueue(), &engine.trace());
}

// The engine's file utilities are passed as well, because each storage path is resolved against
// the writable directory.
std::unique_ptr<engine::Downloader> createOnlineDownloader(engine::Engine& engine) {
  return std::make_unique<web::FetchDownloader>(engine.files(), engine.mainQueue(), &engine.trace());
}

}  // namespace desktop
