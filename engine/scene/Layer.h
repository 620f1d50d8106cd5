#pragma once
// A plain full-screen node: content size of the design area (960 x 640), anchor (0, 0).
#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
 public:
  static constexpr Size kDesignSize{960, 640};
  static Layer* create();  // autoreleased
  bool init() override;

 protected:
  Layer() = default;
};

}  // namespace engine
