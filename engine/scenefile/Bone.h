#pragma once
// A skeleton bone from a scene file: a plain node, so bones nest and the game finds them
// by name ("mainBone" > "headBone") and hides or moves them like any node.
#include "engine/scene/Node.h"

namespace engine {

class Bone : public Node {
 public:
  static Bone* create();  // autoreleased

 protected:
  Bone() = default;
};

}  // namespace engine
