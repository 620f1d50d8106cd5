#pragma once
// Runs the scenes: the frame loop, scene changes with their fade, the view and the
// screen geometry derived from it.
//
// One frame (mainLoop): begin the frame → run queued main-thread tasks (input, replies,
// host messages) → advance schedules and actions → advance a scene change → draw (when
// drawing every frame, or once requested, or a capture is pending) → run capture hooks
// → drain the autorelease pool.
//
// Scene changes: replaceScene makes the new scene the running one at once (what
// getRunningScene returns); it enters the stage at the next frame's scene-change step,
// and its onEnterTransitionDidFinish runs when the fade has ended. While a change is in
// progress no new touch is claimed and no key is delivered.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/director/TransitionFade.h"
#include "engine/director/View.h"
#include "engine/events/Touch.h"

namespace engine {

struct Context;
class Node;
class Scene;
class AutoreleasePool;
enum class KeyCode;
enum class TouchPhase;
struct Acceleration;

class Director {
 public:
  static constexpr double kSceneFadeSeconds = 0.5;

  // Reaches the services through the context's pointers at the time of use.
  Director(Context& context, AutoreleasePool* pool);
  ~Director();
  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

  // View and geometry
  View* getOpenGLView() const { return view_.get(); }
  void setOpenGLView(View* view);
  void setFrameSize(Size pixels);   // of the current view
  Size getWinSize() const;          // design points
  Size getWinSizeInPixels() const;  // design points × content scale factor
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  float getContentScaleFactor() const { return 1.0f; }
  float getScaleX() const;  // frame pixels per design point
  float getScaleY() const;
  Vec2 convertToGL(Vec2 viewPoint) const;  // view pixels → design points
  void setDisplayStats(bool on) { displayStats_ = on; }
  bool isDisplayStats() const { return displayStats_; }

  // Frame timing
  void setAnimationInterval(double seconds);
  double getAnimationInterval() const { return interval_; }
  void stopAnimation() { animating_ = false; }  // background: frames advance nothing
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  void end() { ended_ = true; }  // the host ends its loop when it sees this
  bool isEnded() const { return ended_; }
  unsigned long getTotalFrames() const { return frames_; }

  // Scenes
  void runWithScene(Scene* scene);                      // the first scene, no transition: enters at once
  void replaceScene(Scene* scene);                      // fade of kSceneFadeSeconds through black
  void replaceScene(Scene* scene, double fadeSeconds);  // 0: no fade (next frame)
  Scene* getRunningScene() const { return running_.get(); }
  bool isSceneChanging() const;
  // The fade's overlay this frame; alpha 0 when no fade runs.
  Color4B getTransitionOverlay() const;
  // The scene being drawn: the outgoing one during the first half of a fade.
  Scene* getDrawnScene() const;

  void mainLoop();  // one frame of getAnimationInterval() seconds

  // Drawing
  void setDrawEveryFrame(bool on) { drawEveryFrame_ = on; }  // windowed hosts
  void requestDraw() { drawRequested_ = true; }              // draw the next frame once
  bool drawFrame();  // draws now; false without a renderer and backend
  bool wasFrameDrawn() const { return lastFrameDrawn_; }
  void setAfterDraw(std::function<void()> hook) { afterDraw_ = std::move(hook); }  // e.g. present

  // Input from the host, delivered at once. View points are device pixels, origin
  // top-left. Each emits a trace event ("touch", "key").
  bool handleTouch(TouchPhase phase, int id, Vec2 viewPoint);
  void handleKeyPressed(KeyCode key);
  void handleKeyReleased(KeyCode key);
  void handleAcceleration(const Acceleration& acceleration);

  // Releases every scene without running further frames (the engine's shutdown).
  void purge();

  // The class name of the scene's content (its first child, else the scene itself), as
  // written in the "scene" and "ready" trace events.
  static std::string describeScene(const Node* scene);

 private:
  void advanceSceneChange(double dt);
  void beginChange();
  void finishChange();
  void enterImmediately(Scene* scene);
  void exitScene(Scene* scene);
  void emitScene(const char* kind, const Node* scene);
  void updateDispatcher();

  Context& context_;
  AutoreleasePool* pool_;
  RefPtr<View> view_;
  RefPtr<Scene> running_;       // the incoming scene from the moment a change is requested
  RefPtr<Scene> outgoing_;      // still on stage until the change finishes
  RefPtr<Scene> pendingEnter_;  // requested, not yet entered
  double pendingFade_ = 0;
  std::unique_ptr<TransitionFade> fade_;
  double interval_ = 1.0 / 30;
  unsigned long frames_ = 0;
  bool animating_ = true;
  bool ended_ = false;
  bool displayStats_ = false;
  bool drawEveryFrame_ = false;
  bool drawRequested_ = false;
  bool lastFrameDrawn_ = false;
  std::function<void()> afterDraw_;
  std::map<int, RefPtr<Touch>> touches_;  // active touches by id
};

}  // namespace engine
