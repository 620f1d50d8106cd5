#pragma once
// The checked content of one scene file: a node description tree and a timeline.
// Parsed once per file name and shared by every node tree and timeline built from it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class SceneNodeKind { Node, Sprite, Particle, Button, Bone, Skin, File };

// One node as the file gives it. Unset optionals keep the engine object's own default
// (and, for a file node, the embedded root's value).
struct SceneNodeSpec {
  SceneNodeKind kind = SceneNodeKind::Node;
  std::string place;  // where it sits in the file, for error messages (root/children[2] "watch")
  std::optional<std::string> name;
  std::optional<Vec2> position, anchor, scale;
  std::optional<Size> size;
  std::optional<float> rotation, globalZ;
  std::optional<std::uint8_t> opacity;
  std::optional<Color3B> color;
  std::optional<bool> visible, enabled;
  std::optional<int> z, tag, userTag;
  std::string image, pressed, disabled;  // sprite, skin, button
  std::string file;                      // particle file or embedded scene file
  std::vector<SceneNodeSpec> children;
};

enum class TrackProperty { Position, Scale, Rotation, Opacity, Color, Anchor, Visible, Texture };
enum class KeyframeEase { Linear, Step, In, Out, InOut };

// A keyframe value: numeric properties use v[0..2], visible uses flag, texture uses image.
struct KeyframeValue {
  float v[3] = {0, 0, 0};
  bool flag = false;
  std::string image;
};

struct Keyframe {
  int frame = 0;
  KeyframeValue value;
  KeyframeEase ease = KeyframeEase::Linear;  // shapes the segment to the next keyframe
};

struct TimelineTrack {
  std::string nodeName;               // as written in the file
  std::vector<std::string> nodePath;  // child names from the root to the node; empty = the root
  TrackProperty property = TrackProperty::Position;
  std::vector<Keyframe> frames;  // non-empty, strictly increasing frames
};

struct AnimationRange {
  std::string name;
  int start = 0, end = 0;  // inclusive frames
};

struct TimelineData {
  int duration = 0;  // last frame
  std::vector<AnimationRange> animations;
  std::vector<TimelineTrack> tracks;

  const AnimationRange* findAnimation(const std::string& name) const;
};

struct SceneData {
  std::string fileName;  // as the game named it
  SceneNodeSpec root;
  TimelineData timeline;
};

}  // namespace engine
