#pragma once
// The state of a scene change by fading through a colour: during the first half the
// outgoing scene shows under an overlay that grows opaque; the first frame at or past
// the midpoint is fully covered and swaps to the incoming scene; the overlay then clears
// until the duration has passed.
#include "engine/core/Math.h"

namespace engine {

class TransitionFade {
 public:
  TransitionFade(double duration, Color3B color) : duration_(duration), color_(color) {}

  void advance(double dt);  // call once a frame after the start
  bool showsIncoming() const { return swapped_; }
  bool finished() const { return elapsed_ >= duration_ - kEpsilon; }
  double elapsed() const { return elapsed_; }
  double duration() const { return duration_; }
  Color4B overlay() const;

 private:
  static constexpr double kEpsilon = 1e-6;
  double duration_;
  Color3B color_;
  double elapsed_ = 0;
  double swappedAt_ = 0;
  bool swapped_ = false;
};

}  // namespace engine
