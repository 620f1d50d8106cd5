/*
 * Steps the world by a set interval and moves scenes on and off the stage. A change passes through
 * two states: replaceScene sets pendingEnter_, then beginChange turns that into fade_, or
 * completes the change at once when no fade is wanted; finishChange ends a faded one.
 * updateDispatcher derives from these states whether events flow, so it has to run after a change
 * starts or ends. Host input goes straight to the dispatcher, outside mainLoop.
 */
#include "engine/director/Director.h"

#include <cxxabi.h>

#include <cassert>
#include <cstdlib>
#include <typeinfo>

#include "engine/Context.h"
#include "engine/actions/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/events/Acceleration.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/KeyCode.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/ScreenCapture.h"

namespace engine {
namespace {

constexpr Size kDefaultDesign{960, 640};

const char* phaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      return "down";
    case TouchPhase::Moved:
      return "move";
    case TouchPhase::Ended:
      return "up";
    case TouchPhase::Cancelled:
      return "cancel";
  }
  return "cancel";
}

std::string className(const Node& node) {
  const char* mangled = typeid(node).name();
  int status = 0;
  // The returned buffer comes from malloc, so it is freed below; free accepts the null of a failed
  // call, where the mangled name is used.
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace

Director::Director(Context& context, AutoreleasePool* pool) : context_(context), pool_(pool) {}

Director::~Director() { purge(); }

void Director::setOpenGLView(View* view) { view_ = view; }

void Director::setFrameSize(Size pixels) {
  assert(view_ && "setFrameSize needs a view");
  view_->setFrameSize(pixels);
}

Size Director::getWinSize() const { return view_ ? view_->getDesignResolutionSize() : kDefaultDesign; }

Size Director::getWinSizeInPixels() const {
  Size s = getWinSize();
  return Size(s.width * getContentScaleFactor(), s.height * getContentScaleFactor());
}

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : kDefaultDesign; }

Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2(); }

float Director::getScaleX() const { return view_ ? view_->getScaleX() : 1.0f; }

float Director::getScaleY() const { return view_ ? view_->getScaleY() : 1.0f; }

Vec2 Director::convertToGL(Vec2 viewPoint) const {
  if (view_) return view_->convertToDesign(viewPoint);
  // Without a view the scale is 1 and only y flips: (100, 40) becomes (100, 600).
  return Vec2(viewPoint.x, kDefaultDesign.height - viewPoint.y);
}

void Director::setAnimationInterval(double seconds) {
  assert(seconds > 0 && "the frame interval must be positive");
  interval_ = seconds;
}

// Scenes

std::string Director::describeScene(const Node* scene) {
  if (!scene) return "";
  const auto& children = scene->getChildren();
  return className(children.empty() ? *scene : *children.front());
}

void Director::emitScene(const char* kind, const Node* scene) {
  if (context_.trace) context_.trace->emit(kind, {{"name", describeScene(scene)}});
}

void Director::runWithScene(Scene* scene) {
  assert(scene && "runWithScene needs a scene");
  if (running_) {
    // With a scene already on stage this is a change without a fade, so the new scene enters at
    // the next scene-change step, not inside this call.
    replaceScene(scene, 0);
    return;
  }
  running_ = scene;
  emitScene("scene", scene);
  enterImmediately(scene);
}

void Director::enterImmediately(Scene* scene) {
  RefPtr<Scene> keep(scene);
  scene->onEnter();
  emitScene("ready", scene);
  scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) { replaceScene(scene, kSceneFadeSeconds); }

void Director::replaceScene(Scene* scene, double fadeSeconds) {
  if (!scene) {
    logError("replaceScene: no scene given; the running scene stays");
    return;
  }
  // running_ already names the incoming scene during a change, so asking for it twice does
  // nothing.
  if (scene == running_.get()) return;
  if (scene == outgoing_.get()) {
    logError("replaceScene: the scene is still leaving the stage; the change is ignored");
    return;
  }
  if (!running_) {
    runWithScene(scene);
    return;
  }
  emitScene("scene", scene);
  if (!pendingEnter_ && fade_) {
    // A change during a fade: the old outgoing scene leaves now, the half-entered
    // scene becomes the outgoing one of the new change.
    fade_.reset();
    // With A fading to B when C is requested, A exits here and B becomes the outgoing scene
    // without its onEnterTransitionDidFinish.
    exitScene(outgoing_.get());
    outgoing_ = running_;
  } else if (!pendingEnter_) {
    // Skipped when a request is already waiting: with A on stage, asking for B and then C before
    // the next step leaves A outgoing and drops B.
    outgoing_ = running_;
  }
  // A scene requested but not yet entered is dropped without ever entering.
  running_ = scene;
  pendingEnter_ = scene;
  pendingFade_ = fadeSeconds;
  updateDispatcher();
}

bool Director::isSceneChanging() const { return pendingEnter_ || fade_; }

Color4B Director::getTransitionOverlay() const {
  if (fade_) return fade_->overlay();
  return Color4B{0, 0, 0, 0};
}

Scene* Director::getDrawnScene() const {
  // A requested scene has not entered yet, so the outgoing one is drawn from the request until the
  // fade's swap.
  if (pendingEnter_ || (fade_ && !fade_->showsIncoming())) return outgoing_ ? outgoing_.get() : nullptr;
  return running_.get();
}

// A frame either starts a change or advances its fade, so a new fade is first shown at elapsed 0.
// At 1/30 s steps a 0.5 s fade finishes 15 frames after the one that began it.
void Director::advanceSceneChange(double dt) {
  if (fade_) {
    fade_->advance(dt);
    if (fade_->finished()) finishChange();
  } else if (pendingEnter_) {
    beginChange();
  }
}

void Director::beginChange() {
  RefPtr<Scene> incoming = pendingEnter_;
  pendingEnter_ = RefPtr<Scene>();
  if (outgoing_) outgoing_->onExitTransitionDidStart();
  // Zero or negative: the old scene exits before the new one enters, all in this step. With a fade
  // both are on stage until finishChange.
  if (pendingFade_ <= 0) {
    exitScene(outgoing_.get());
    outgoing_ = RefPtr<Scene>();
    updateDispatcher();
    enterImmediately(incoming.get());
    return;
  }
  // Set before onEnter, so a replaceScene from inside it finds a fade in progress and takes the
  // interrupting path.
  fade_ = std::make_unique<TransitionFade>(pendingFade_, Color3B{0, 0, 0});
  incoming->onEnter();
}

void Director::finishChange() {
  fade_.reset();
  RefPtr<Scene> leaving = std::move(outgoing_);
  outgoing_ = RefPtr<Scene>();
  exitScene(leaving.get());
  leaving = RefPtr<Scene>();
  updateDispatcher();
  RefPtr<Scene> entered = running_;
  emitScene("ready", entered.get());
  entered->onEnterTransitionDidFinish();
}

void Director::exitScene(Scene* scene) {
  if (!scene) return;
  if (scene->isRunning()) scene->onExit();
  scene->cleanup();
}

void Director::updateDispatcher() {
  if (context_.events) context_.events->setEnabled(!isSceneChanging());
}

// The members are emptied before the exit hooks run, so a hook does not find the old scene as the
// running one. Events are switched on again because a change cut short would leave them off. The
// destructor calls this too, and a second call finds nothing to exit.
void Director::purge() {
  fade_.reset();
  pendingEnter_ = RefPtr<Scene>();
  RefPtr<Scene> leaving = std::move(outgoing_);
  outgoing_ = RefPtr<Scene>();
  RefPtr<Scene> running = std::move(running_);
  running_ = RefPtr<Scene>();
  exitScene(leaving.get());
  exitScene(running.get());
  touches_.clear();
  if (context_.events) {
    context_.events->clearTouchClaims();
    context_.events->setEnabled(true);
  }
}

// The frame

void Director::mainLoop() {
  if (ended_ || !animating_) return;
  ++frames_;
  Scheduler* scheduler = context_.scheduler;
  if (scheduler) scheduler->beginFrame();
  if (context_.mainQueue) context_.mainQueue->runPending();
  if (scheduler) scheduler->update(float(interval_));
  // Comes after tasks and schedules, so a scene they request can enter in this same frame.
  advanceSceneChange(interval_);

  ScreenCapture* capture = context_.capture;
  lastFrameDrawn_ = false;
  if (drawEveryFrame_ || drawRequested_ || (capture && capture->pending())) {
    // Cleared before drawing, so a request made while drawing or in afterDraw_ counts for the next
    // frame.
    drawRequested_ = false;
    lastFrameDrawn_ = drawFrame();
    // drawFrame returns true only with a backend, so the pointer is set here. Captures precede
    // afterDraw_, which may present the frame.
    if (lastFrameDrawn_ && capture) capture->afterFrameDrawn(*context_.renderBackend);
    if (lastFrameDrawn_ && afterDraw_) afterDraw_();
  }
  if (pool_) pool_->drain();
}

bool Director::drawFrame() {
  Renderer* renderer = context_.renderer;
  RenderBackend* backend = context_.renderBackend;
  if (!renderer || !backend) return false;
  backend->beginFrame(Color4B{0, 0, 0, 255});
  if (Scene* scene = getDrawnScene()) {
    RefPtr<Scene> keep(scene);
    scene->visit(*renderer, AffineTransform::identity());
  }
  backend->executeList(renderer->sortFrame());
  renderer->clearFrame();
  Color4B overlay = getTransitionOverlay();
  if (overlay.a > 0) backend->overlay(overlay);
  backend->endFrame();
  return true;
}

// Input

bool Director::handleTouch(TouchPhase phase, int id, Vec2 viewPoint) {
  Vec2 point = convertToGL(viewPoint);
  // The touch is written as it arrives, before anything its handlers cause; the result
  // (did a listener claim the down, or take the move/up) once they have run.
  const std::string phaseText(phaseName(phase));
  if (context_.trace)
    context_.trace->emit("touch", {{"phase", phaseText}, {"x", double(point.x)}, {"y", double(point.y)}});
  bool accepted = false;
  RefPtr<Touch> touch;
  if (phase == TouchPhase::Began) {
    touch = Touch::create(id);
    touches_[id] = touch;
  } else if (auto it = touches_.find(id); it != touches_.end()) {
    touch = it->second;
  }
  if (touch) {
    touch->setTouchInfo(point, viewPoint);
    // Erased before dispatch, so a handler that starts a new touch with this id keeps its entry;
    // the local reference holds the old touch.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touches_.erase(id);
    if (context_.events) accepted = context_.events->dispatchTouch(phase, touch.get());
  }
  if (context_.trace) context_.trace->emit("touch_result", {{"phase", phaseText}, {"accepted", accepted}});
  return accepted;
}

void Director::handleKeyPressed(KeyCode key) {
  if (context_.events) context_.events->dispatchKeyPressed(key);
}

void Director::handleKeyReleased(KeyCode key) {
  // Only the release is traced, so a press with its release gives one line.
  if (context_.trace) context_.trace->emit("key", {{"key", keyCodeName(key)}});
  if (context_.events) context_.events->dispatchKeyReleased(key);
}

void Director::handleAcceleration(const Acceleration& acceleration) {
  if (context_.events) context_.events->dispatchAcceleration(acceleration);
}

}  // namespace engine
