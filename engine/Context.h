#pragma once
// The one explicit context through which engine and game code reach services.
// A test or a host builds one (with real, headless or recording backends) and makes
// it current for the thread; there is no other global engine state.
#include <memory>
#include <string>

namespace engine {

class Director;
class Scheduler;
class ActionManager;
class EventDispatcher;
class KeyValueStore;
class FileUtils;
class TextureCache;
class AudioEngine;
class HttpClient;
class Downloader;
class ScreenCapture;
class Platform;
class MainThreadQueue;
class Trace;
class Renderer;
class RenderBackend;
class SceneReader;
class WorkerPool;

struct Context {
  Director* director = nullptr;
  Scheduler* scheduler = nullptr;
  ActionManager* actions = nullptr;
  EventDispatcher* events = nullptr;
  KeyValueStore* store = nullptr;
  FileUtils* files = nullptr;
  TextureCache* textures = nullptr;
  AudioEngine* audio = nullptr;
  HttpClient* http = nullptr;
  Downloader* downloader = nullptr;
  ScreenCapture* capture = nullptr;
  Platform* platform = nullptr;
  MainThreadQueue* mainQueue = nullptr;
  Trace* trace = nullptr;
  Renderer* renderer = nullptr;            // draw-command queue; null when nothing draws
  RenderBackend* renderBackend = nullptr;  // executes the queue into pixels
  SceneReader* scenes = nullptr;           // scene-file cache; null reads each file afresh
  WorkerPool* workers = nullptr;           // the engine's worker threads (may have none)
  // Base URL of the maker's content server (scheme and host, no trailing slash);
  // empty when there is none: requests then name only the path and fail in the HTTP
  // client, as on a device without network.
  std::string contentServer;

  static Context& current();  // asserts that a context is current
  static Context* currentOrNull();
  static void setCurrent(Context* context);
};

// Makes a context current for a scope and restores the previous one.
class ScopedContext {
 public:
  explicit ScopedContext(Context& c) : previous_(Context::currentOrNull()) { Context::setCurrent(&c); }
  ~ScopedContext() { Context::setCurrent(previous_); }
  ScopedContext(const ScopedContext&) = delete;
  ScopedContext& operator=(const ScopedContext&) = delete;

 private:
  Context* previous_;
};

}  // namespace engine
