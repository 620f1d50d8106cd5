#pragma once
// Owns every service of one engine world and the Context that reaches them. The context
// is current from construction until destruction (the previous one is restored after).
//
// Initialization: Engine engine(options); engine.launch(app);
// Update:         while (engine.runFrame()) { ... }  // one frame of the director's interval
// De-init:        the destructor releases the scenes, then the services.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/Context.h"
#include "engine/core/Math.h"
#include "engine/director/SimulatedClock.h"
#include "engine/render/ImageCache.h"

namespace engine {

class Application;
class AutoreleasePool;
class WorkerPool;
enum class KeyCode;
enum class TouchPhase;
struct Acceleration;

class Engine {
 public:
  // Backend factories run in the constructor, after the engine's own objects exist
  // (files, main queue, trace), so backends may use them. A missing factory gives a
  // null backend (NullServices.h; a memory store); a missing render backend means
  // nothing draws.
  template <class T>
  using Factory = std::function<std::unique_ptr<T>(Engine&)>;

  struct Options {
    std::string assetRoot = ".";
    std::string writablePath;  // created when missing; empty: a folder under /tmp
    Size frameSize{960, 640};  // device pixels
    bool headless = true;      // headless draws only when a capture or shot is pending
    // Decoded images kept below the texture cache, in bytes (0: none kept).
    std::size_t imageCacheBytes = ImageCache::kDefaultCapacityBytes;
    // Engine worker threads (image decoding, capture compression); -1: sized to the
    // cores; 0: none, everything runs on the main thread (the web build).
    int workerThreads = -1;
    Factory<KeyValueStore> store;
    Factory<AudioEngine> audio;
    Factory<HttpClient> http;
    Factory<Downloader> downloader;
    Factory<ScreenCapture> capture;
    Factory<Platform> platform;
    Factory<RenderBackend> renderBackend;
  };

  explicit Engine(Options options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Calls the application's launch hooks; false when it reports failure.
  bool launch(Application& app);
  void enterBackground();  // calls the application's hook (which stops the loop)
  void enterForeground();
  // One frame of exactly the director's frame interval. The clock advances even while
  // the animation is stopped. False once the director has been ended.
  bool runFrame();
  void runFrames(int count);
  void runSeconds(double seconds);  // whole frames, rounded to the nearest

  // Input delivered inside the next frame, after its start and before schedules and
  // actions advance (so what a handler starts first moves one frame later), in order
  // with the other queued main-thread work. View points: device pixels, top-left.
  void queueTouch(TouchPhase phase, int id, Vec2 viewPoint);
  void queueKeyReleased(KeyCode key);
  void queueAcceleration(const Acceleration& acceleration);

  Context& context() { return context_; }
  Director& director() { return *director_; }
  Scheduler& scheduler() { return *scheduler_; }
  ActionManager& actions() { return *actions_; }
  EventDispatcher& events() { return *events_; }
  MainThreadQueue& mainQueue() { return *mainQueue_; }
  Trace& trace() { return *trace_; }
  FileUtils& files() { return *files_; }
  TextureCache& textures() { return *textures_; }
  ImageCache& images() { return *images_; }
  WorkerPool& workers() { return *workers_; }
  SceneReader& scenes() { return *scenes_; }
  const SimulatedClock& clock() const { return clock_; }
  double now() const { return clock_.now(); }
  const Options& options() const { return options_; }

 private:
  // Destroyed last: once every service is gone, the freed memory goes back to the system.
  struct ReleaseMemoryAtEnd {
    ~ReleaseMemoryAtEnd();
  };
  struct CurrentGuard {
    Context* previous;
    ~CurrentGuard() { Context::setCurrent(previous); }
  };

  ReleaseMemoryAtEnd releaseMemory_;
  CurrentGuard guard_;
  Options options_;
  Context context_;
  Application* app_ = nullptr;
  SimulatedClock clock_;
  std::unique_ptr<Trace> trace_;
  std::unique_ptr<AutoreleasePool> pool_;
  std::unique_ptr<FileUtils> files_;
  std::unique_ptr<MainThreadQueue> mainQueue_;
  std::unique_ptr<WorkerPool> workers_;  // after the queue it posts to, before the services using it
  std::unique_ptr<ActionManager> actions_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<EventDispatcher> events_;
  std::unique_ptr<ImageCache> images_;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<SceneReader> scenes_;
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<AudioEngine> audio_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<Downloader> downloader_;
  std::unique_ptr<ScreenCapture> capture_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<RenderBackend> renderBackend_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Director> director_;
};

}  // namespace engine
