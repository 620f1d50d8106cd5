#pragma once
// The world of a physics scene. A stand-in: it holds settings and nothing steps.
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld {
 public:
  Vec2 getGravity() const { return gravity_; }
  void setGravity(Vec2 g) { gravity_ = g; }
  float getSpeed() const { return speed_; }
  void setSpeed(float s) { speed_ = s; }

 private:
  Vec2 gravity_{0, -98};
  float speed_ = 1;
};

}  // namespace engine
