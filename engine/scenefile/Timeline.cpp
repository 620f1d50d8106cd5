/*
 * Turns shared keyframe data into property writes on live nodes. Play and go-to calls end in
 * start, which sets the range and asks for a forced write. startWithTarget resolves tracks to weak
 * node bindings and shows a frame that was waiting. From then on step moves frame_, handles the
 * end of the range, and has apply evaluate the tracks and write changed values. The parsed data
 * stays shared and const, while position, range and bindings belong to one timeline.
 */
#include "engine/scenefile/Timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/Context.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

float shape(KeyframeEase ease, float t) {
  switch (ease) {
    case KeyframeEase::Linear:
      return t;
    case KeyframeEase::Step:
      return 0;
    case KeyframeEase::In:
      return t * t;
    case KeyframeEase::Out:
      return 1 - (1 - t) * (1 - t);
    case KeyframeEase::InOut:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
  }
  return t;
}

// Flags and image names have no in-between values, so these tracks switch at keyframes whatever
// their ease.
bool isStep(TrackProperty p) { return p == TrackProperty::Visible || p == TrackProperty::Texture; }

// The track's value at a (fractional) frame: held before the first and after the last keyframe.
KeyframeValue valueAt(const TimelineTrack& track, double frame) {
  const std::vector<Keyframe>& keys = track.frames;
  // Needs at least one keyframe, sorted by frame. These two exits leave only frames strictly
  // inside the track, so upper_bound finds a keyframe that has one before it.
  if (frame <= keys.front().frame) return keys.front().value;
  if (frame >= keys.back().frame) return keys.back().value;
  auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                               [](double f, const Keyframe& k) { return f < k.frame; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  if (isStep(track.property)) return a.value;
  // The left keyframe's ease shapes the whole segment. With values 0 at frame 10 and 100 at frame
  // 20, ease In at frame 15 gives t = 0.25 and a value of 25.
  const float t = shape(a.ease, float((frame - a.frame) / (b.frame - a.frame)));
  KeyframeValue v = a.value;
  for (int i = 0; i < 3; ++i) v.v[i] = a.value.v[i] + (b.value.v[i] - a.value.v[i]) * t;
  return v;
}

// Exact float comparison is enough: a held value, or a segment between equal keyframes, gives
// identical numbers on each step.
bool sameValue(const KeyframeValue& a, const KeyframeValue& b) {
  return a.v[0] == b.v[0] && a.v[1] == b.v[1] && a.v[2] == b.v[2] && a.flag == b.flag && a.image == b.image;
}

// Rounds before clamping, so 254.6 becomes 255 and -3 becomes 0 instead of wrapping.
std::uint8_t toByte(float f) { return std::uint8_t(std::clamp(std::lround(f), 0L, 255L)); }

void write(Node* node, TrackProperty property, const KeyframeValue& v) {
  switch (property) {
    case TrackProperty::Position:
      node->setPosition(Vec2(v.v[0], v.v[1]));
      break;
    case TrackProperty::Scale:
      node->setScale(v.v[0], v.v[1]);
      break;
    case TrackProperty::Rotation:
      node->setRotation(v.v[0]);
      break;
    case TrackProperty::Opacity:
      node->setOpacity(toByte(v.v[0]));
      break;
    case TrackProperty::Color:
      node->setColor(Color3B{toByte(v.v[0]), toByte(v.v[1]), toByte(v.v[2])});
      break;
    case TrackProperty::Anchor:
      node->setAnchorPoint(Vec2(v.v[0], v.v[1]));
      break;
    case TrackProperty::Visible:
      node->setVisible(v.flag);
      break;
    case TrackProperty::Texture:
      // The unchecked cast relies on bindTracks, which binds texture tracks to sprites only.
      static_cast<Sprite*>(node)->setTexture(v.image);
      break;
  }
}

}  // namespace

Timeline::Timeline(std::shared_ptr<const SceneData> data) : Action(0), data_(std::move(data)) {
  // Converts frames to seconds: 90 frames make 1.5. Reads data_ because the parameter has been
  // moved from.
  setDuration(float(data_->timeline.duration) / kFramesPerSecond);
  end_ = data_->timeline.duration;
}

Timeline* Timeline::create(std::shared_ptr<const SceneData> data) {
  assert(data && "Timeline::create needs parsed scene data");
  return autoreleased(new Timeline(std::move(data)));
}

// The copy shares the parsed data but not the current range, position, bindings or end callback.
Action* Timeline::clone() const { return create(data_); }

bool Timeline::isAnimationInfoExists(const std::string& animationName) const {
  return data_->timeline.findAnimation(animationName) != nullptr;
}

// The small addend keeps a position such as 11.99999 from being reported as frame 11.
int Timeline::getCurrentFrame() const { return int(std::floor(frame_ + 1e-4)); }

// Trace events carry the node's name, so they wait here until there is a target.
void Timeline::emitTrace(std::function<void(const std::string& nodeName)> event) {
  if (target_) {
    event(target_->getName());
  } else {
    pendingTrace_.push_back(std::move(event));
  }
}

void Timeline::play(const std::string& animationName, bool loop) {
  const AnimationRange* range = data_->timeline.findAnimation(animationName);
  if (!range) {
    logError("timeline \"%s\": no animation \"%s\"", data_->fileName.c_str(), animationName.c_str());
    return;
  }
  emitTrace([animationName, loop](const std::string& node) {
    if (Context* c = Context::currentOrNull(); c && c->trace)
      c->trace->emit("anim", {{"node", node}, {"name", animationName}, {"loop", loop}});
  });
  start(range->start, range->end, loop, true);
}

void Timeline::gotoFrameAndPlay(int startFrame) { gotoFrameAndPlay(startFrame, false); }

void Timeline::gotoFrameAndPlay(int startFrame, bool loop) {
  gotoFrameAndPlay(startFrame, data_->timeline.duration, loop);
}

void Timeline::gotoFrameAndPlay(int startFrame, int endFrame, bool loop) {
  const int duration = data_->timeline.duration;
  // The end is clamped first because it bounds the start: with duration 60, a request for 80 to 50
  // becomes 50 to 50.
  endFrame = std::clamp(endFrame, 0, duration);
  startFrame = std::clamp(startFrame, 0, endFrame);
  start(startFrame, endFrame, loop, true);
}

void Timeline::gotoFrameAndPause(int frame) {
  frame = std::clamp(frame, 0, data_->timeline.duration);
  emitTrace([frame](const std::string& node) {
    if (Context* c = Context::currentOrNull(); c && c->trace)
      c->trace->emit("anim_pause", {{"node", node}, {"frame", std::int64_t(frame)}});
  });
  // start puts frame_ back to 0, so the wanted frame is set after it. The full range lets resume
  // carry on from there to the timeline's end.
  start(0, data_->timeline.duration, false, false);
  frame_ = frame;
  if (target_) apply(true);
}

void Timeline::start(int from, int to, bool loop, bool playing) {
  start_ = from;
  end_ = to;
  loop_ = loop;
  playing_ = playing;
  frame_ = from;
  forceApply_ = true;
  if (target_) apply(true);
}

void Timeline::pause() { playing_ = false; }

void Timeline::resume() {
  // A play-once range resting on its end frame stays stopped; a looped one can always continue.
  if (getCurrentFrame() < end_ || loop_) playing_ = true;
}

void Timeline::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  bindTracks();
  std::vector<std::function<void(const std::string&)>> pending;
  // Swapped out first, so each waiting event is written once even if the timeline is started again
  // later.
  pending.swap(pendingTrace_);
  for (auto& event : pending) event(target->getName());
  if (forceApply_) apply(true);
}

void Timeline::stop() {
  bindings_.clear();
  Action::stop();
}

void Timeline::bindTracks() {
  bindings_.clear();
  for (const TimelineTrack& track : data_->timeline.tracks) {
    // An empty path binds the track to the target itself.
    Node* node = target_;
    for (const std::string& name : track.nodePath) {
      node = node->getChildByName(name);
      if (!node) break;
    }
    // The game may have regrouped nodes since the file was loaded.
    if (!node && !track.nodePath.empty()) node = target_->findDescendant(track.nodePath.back());
    if (!node) {
      logError("timeline \"%s\": node \"%s\" not found under \"%s\"", data_->fileName.c_str(),
               track.nodeName.c_str(), target_->getName().c_str());
      continue;
    }
    if (track.property == TrackProperty::Texture && !dynamic_cast<Sprite*>(node)) {
      logError("timeline \"%s\": node \"%s\" has no texture to change", data_->fileName.c_str(),
               track.nodeName.c_str());
      continue;
    }
    Binding binding;
    // Points into data_, which this timeline keeps alive for as long as its bindings.
    binding.track = &track;
    binding.node = WeakPtr<Node>(node);
    bindings_.push_back(std::move(binding));
  }
}

void Timeline::apply(bool force) {
  forceApply_ = false;
  for (Binding& b : bindings_) {
    Node* node = b.node.get();
    // A node destroyed since binding leaves its track idle without disturbing the others.
    if (!node) continue;
    KeyframeValue v = valueAt(*b.track, frame_);
    // Until applied is set, last is only a default and must not suppress the first write.
    if (!force && b.applied && sameValue(v, b.last)) continue;
    write(node, b.track->property, v);
    b.last = std::move(v);
    b.applied = true;
  }
}

void Timeline::step(float dt) {
  if (!playing_ || !target_) return;
  RefPtr<Timeline> keep(this);  // the end callback may remove the node and with it this timeline
  frame_ += double(dt) * kFramesPerSecond;
  // Game frames of 1/30 s are two timeline frames; float time lands a hair off.
  const double nearest = std::round(frame_);
  if (std::fabs(frame_ - nearest) < 1e-3) frame_ = nearest;
  bool reachedEnd = false;
  if (frame_ >= end_) {
    if (loop_ && end_ > start_) {
      // Keeps the overshoot so loops don't drift: in range 10 to 40, frame 41.5 becomes 11.5. A
      // long step that spans several loops still reports one wrap.
      frame_ = start_ + std::fmod(frame_ - start_, double(end_ - start_));
      reachedEnd = true;
    } else if (loop_) {
      // An empty range would make fmod divide by zero, so it holds its single frame and doesn't
      // run the callback.
      frame_ = start_;
    } else {
      frame_ = end_;
      playing_ = false;
      reachedEnd = true;
    }
  }
  // Written before the callback, which therefore sees the nodes at the new frame and may start
  // another range without it being overwritten.
  apply(false);
  if (reachedEnd && lastFrame_) {
    // Runs a copy because the callback may replace or clear lastFrame_ while it is executing.
    std::function<void()> callback = lastFrame_;
    callback();
  }
}

}  // namespace engine
