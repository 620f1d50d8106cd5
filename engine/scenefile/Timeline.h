#pragma once
// A scene file's timeline: keyframe tracks bound by name to the nodes under the node it
// runs on, played in named frame ranges at 60 frames per second.
//
//   Timeline* t = SceneReader::createTimeline("main.csb");
//   root->runAction(t);          // binds the tracks under root; the timeline never ends
//   t->gotoFrameAndPause(0);     // show frame 0 and stop
//   t->play("btn1Anim", true);   // play a named range, looped
//
// Play and go-to calls made before the timeline runs take effect when it starts. A track
// writes its node only when its value changes and right after each play or go-to, so
// nodes the game moves itself are not pinned while a segment holds still.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/Ref.h"
#include "engine/scenefile/SceneData.h"

namespace engine {

class Timeline : public Action {
 public:
  static constexpr int kFramesPerSecond = 60;

  // A timeline over shared parsed data (autoreleased). Normally made by SceneReader.
  static Timeline* create(std::shared_ptr<const SceneData> data);

  // Plays the named range from its start. Once: stops on the end frame and holds it;
  // looped: wraps to the start. A missing name logs an error and changes nothing.
  void play(const std::string& animationName, bool loop);
  void gotoFrameAndPlay(int startFrame);  // to the timeline's end, once
  void gotoFrameAndPlay(int startFrame, bool loop);
  void gotoFrameAndPlay(int startFrame, int endFrame, bool loop);
  void gotoFrameAndPause(int frame);  // shows the frame and stops
  void pause();                       // stops where it is
  void resume();                      // continues the current range

  int getCurrentFrame() const;
  int getStartFrame() const { return start_; }
  int getEndFrame() const { return end_; }
  int getDuration() const { return data_->timeline.duration; }  // the last frame (not seconds)
  bool isPlaying() const { return playing_; }
  bool isLooping() const { return loop_; }
  bool isAnimationInfoExists(const std::string& animationName) const;
  const std::string& getFileName() const { return data_->fileName; }

  // Runs when a play-once range reaches its end and each time a looped range wraps.
  // The callback may play again, or remove the node the timeline runs on.
  void setLastFrameCallFunc(std::function<void()> callback) { lastFrame_ = std::move(callback); }
  void clearLastFrameCallFunc() { lastFrame_ = nullptr; }

  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  void update(float t) override {}
  bool isDone() const override { return false; }
  Action* clone() const override;

 private:
  explicit Timeline(std::shared_ptr<const SceneData> data);

  struct Binding {
    const TimelineTrack* track = nullptr;
    WeakPtr<Node> node;
    bool applied = false;  // last holds a value written to the node
    KeyframeValue last;
  };

  void start(int from, int to, bool loop, bool playing);
  void bindTracks();
  void apply(bool force);
  void emitTrace(std::function<void(const std::string& nodeName)> event);

  std::shared_ptr<const SceneData> data_;
  std::vector<Binding> bindings_;
  double frame_ = 0;  // current position, fractional between game frames
  int start_ = 0, end_ = 0;
  bool loop_ = false;
  bool playing_ = false;
  bool forceApply_ = false;  // a play or go-to waits to be shown
  // Trace events asked for before the timeline had a node: written when it starts.
  std::vector<std::function<void(const std::string& nodeName)>> pendingTrace_;
  std::function<void()> lastFrame_;
};

}  // namespace engine
