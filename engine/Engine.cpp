/*
 * Builds the services of one engine world, publishes them through the Context and drives the
 * director frame by frame. The constructor creates the engine's own objects first, then runs the
 * backend factories, which may already use those objects. Each frame moves the simulated clock
 * before the director's loop, and input waits in the main-thread queue instead of reaching the
 * director directly. Teardown releases the director and pooled objects while the other services
 * still exist.
 */
#include "engine/Engine.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "engine/Application.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Scheduler.h"
#include "engine/core/Ref.h"
#include "engine/core/Trace.h"
#include "engine/core/MemoryTuning.h"
#include "engine/core/WorkerPool.h"
#include "engine/director/Director.h"
#include "engine/director/NullServices.h"
#include "engine/director/View.h"
#include "engine/events/Acceleration.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/KeyCode.h"
#include "engine/render/ImageCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/Downloader.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/MemoryKeyValueStore.h"
#include "engine/services/OfflineHttp.h"
#include "engine/services/Platform.h"
#include "engine/services/RecordingAudioEngine.h"
#include "engine/services/ScreenCapture.h"

namespace engine {
namespace {

// The process id keeps engines in different processes from sharing a folder. This only builds the
// path; the error_code overload reports a failed lookup without throwing.
std::string defaultWritablePath() {
  std::error_code ec;
  auto dir = std::filesystem::temp_directory_path(ec);
  if (ec) dir = "/tmp";
  return (dir / ("moxelund-" + std::to_string(::getpid()))).string();
}

// A factory that gives nothing (a device that cannot be opened) falls back too, so the
// game always finds every service.
template <class T, class Default>
std::unique_ptr<T> make(const Engine::Factory<T>& factory, Engine& engine, Default fallback) {
  if (factory)
    if (std::unique_ptr<T> made = factory(engine)) return made;
  return fallback();
}

}  // namespace

// guard_ saves the previous context before the body replaces it. It is declared ahead of the
// services, so it restores that context after they are destroyed, and also if the constructor
// throws.
Engine::Engine(Options options) : guard_{Context::currentOrNull()}, options_(std::move(options)) {
  Context::setCurrent(&context_);
  trace_ = std::make_unique<Trace>();
  // The clock is a member declared before the trace, so it outlives this callback's owner.
  trace_->setClock([this] { return clock_.now(); });
  pool_ = std::make_unique<AutoreleasePool>();
  files_ = std::make_unique<FileUtils>(
      options_.assetRoot, options_.writablePath.empty() ? defaultWritablePath() : options_.writablePath);
  mainQueue_ = std::make_unique<MainThreadQueue>();
  actions_ = std::make_unique<ActionManager>();
  scheduler_ = std::make_unique<Scheduler>(actions_.get());
  events_ = std::make_unique<EventDispatcher>();
  workers_ = std::make_unique<WorkerPool>(options_.workerThreads < 0 ? WorkerPool::defaultThreadCount()
                                                                     : options_.workerThreads);
  images_ = std::make_unique<ImageCache>(options_.imageCacheBytes);
  textures_ = std::make_unique<TextureCache>(*files_, images_.get(), workers_.get());
  scenes_ = std::make_unique<SceneReader>(*files_);
  director_ = std::make_unique<Director>(context_, pool_.get());

  // These pointers must be set before the first factory runs, since a factory receives the engine
  // and can read its context.
  context_.director = director_.get();
  context_.scheduler = scheduler_.get();
  context_.actions = actions_.get();
  context_.events = events_.get();
  context_.files = files_.get();
  context_.textures = textures_.get();
  context_.workers = workers_.get();
  context_.mainQueue = mainQueue_.get();
  context_.trace = trace_.get();
  context_.scenes = scenes_.get();

  // From here each service is published before the next factory runs, so the order matters: the
  // audio factory can find the store in the context, but http is still null.
  store_ = make(options_.store, *this, [] { return std::make_unique<MemoryKeyValueStore>(); });
  context_.store = store_.get();
  audio_ = make(options_.audio, *this,
                [this] { return std::make_unique<RecordingAudioEngine>(files_.get(), trace_.get()); });
  context_.audio = audio_.get();
  http_ = make(options_.http, *this,
               [this] { return std::make_unique<OfflineHttpClient>(*mainQueue_, trace_.get()); });
  context_.http = http_.get();
  downloader_ = make(options_.downloader, *this,
                     [this] { return std::make_unique<OfflineDownloader>(*mainQueue_, trace_.get()); });
  context_.downloader = downloader_.get();
  capture_ =
      make(options_.capture, *this, [this] { return std::make_unique<NullScreenCapture>(*mainQueue_); });
  context_.capture = capture_.get();
  platform_ = make(options_.platform, *this, [] { return std::make_unique<NullPlatform>(); });
  context_.platform = platform_.get();
  // Unlike the services above, this has no fallback. Without a backend no Renderer is made, so
  // both context pointers stay null together.
  if (options_.renderBackend) renderBackend_ = options_.renderBackend(*this);
  if (renderBackend_) renderer_ = std::make_unique<Renderer>();
  context_.renderBackend = renderBackend_.get();
  context_.renderer = renderer_.get();

  director_->setOpenGLView(View::create("moxelund", options_.frameSize));
  director_->setDrawEveryFrame(!options_.headless);
}

Engine::ReleaseMemoryAtEnd::~ReleaseMemoryAtEnd() { releaseFreeMemory(); }

// Another context may be current by now, so this one is put back before the scenes are released.
// The first drain frees what purging left in the pool, the second what destroying the director
// left there; both run while the services are alive.
Engine::~Engine() {
  Context::setCurrent(&context_);
  director_->purge();
  pool_->drain();
  director_.reset();
  pool_->drain();
}

// The application is not owned and must outlive later background and foreground calls. It stays
// registered even when launch returns false.
bool Engine::launch(Application& app) {
  app_ = &app;
  app.initGLContextAttrs();
  return app.applicationDidFinishLaunching();
}

// With an application, only its hook runs and stopping the loop is up to that hook; without one,
// the engine stops the animation itself.
void Engine::enterBackground() {
  if (app_)
    app_->applicationDidEnterBackground();
  else
    director_->stopAnimation();
}

void Engine::enterForeground() {
  if (app_)
    app_->applicationWillEnterForeground();
  else
    director_->startAnimation();
}

// The first check keeps the clock still once the director has ended; the second reports an end
// that happened during this frame. The clock moves first, so code run by the loop reads the new
// time.
bool Engine::runFrame() {
  if (director_->isEnded()) return false;
  clock_.advanceFrame(director_->getAnimationInterval());
  director_->mainLoop();
  return !director_->isEnded();
}

void Engine::runFrames(int count) {
  for (int i = 0; i < count && runFrame(); ++i) {
  }
}

// At an interval of 1/60 s, 0.99 s is 59.4 intervals and runs 59 frames.
void Engine::runSeconds(double seconds) {
  runFrames(int(std::lround(seconds / director_->getAnimationInterval())));
}

}  // namespace engine

namespace engine {

void Engine::queueTouch(TouchPhase phase, int id, Vec2 viewPoint) {
  mainQueue_->post([this, phase, id, viewPoint] { director_->handleTouch(phase, id, viewPoint); });
}

void Engine::queueKeyReleased(KeyCode key) {
  mainQueue_->post([this, key] { director_->handleKeyReleased(key); });
}

// The reading is captured by value because the caller's object may be gone when the queue runs.
void Engine::queueAcceleration(const Acceleration& acceleration) {
  mainQueue_->post([this, acceleration] { director_->handleAcceleration(acceleration); });
}

}  // namespace engine
