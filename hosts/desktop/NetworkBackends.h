#pragma once
// The network backends a host uses when a content server is given: libcurl on the
// desktop (CurlNetworkBackends.cpp), emscripten's fetch in the browser (hosts/web).
#include <memory>

#include "engine/services/Downloader.h"
#include "engine/services/HttpClient.h"

namespace engine {
class Engine;
}

namespace desktop {

std::unique_ptr<engine::HttpClient> createOnlineHttpClient(engine::Engine& engine);
std::unique_ptr<engine::Downloader> createOnlineDownloader(engine::Engine& engine);

}  // namespace desktop
