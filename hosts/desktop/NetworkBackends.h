#pragma once
// The network backends a host uses when a content server is given: libcurl on the
// desktop (CurlNetworkBackends.cpp), emscripten's fetch in the browser (hosts/web).
#include <memory>

namespace engine {
class Downloader;
class Engine;
class HttpClient;
}  // namespace engine

namespace desktop {

std::unique_ptr<engine::HttpClient> createOnlineHttpClient(engine::Engine& engine);
std::unique_ptr<engine::Downloader> createOnlineDownloader(engine::Engine& engine);

}  // namespace desktop
