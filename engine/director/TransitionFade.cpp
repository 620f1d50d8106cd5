/*
 * Turns elapsed time into the overlay's alpha, rising until advance marks the swap and falling
 * afterwards.
 */
#include "engine/director/TransitionFade.h"

#include <algorithm>
#include <cmath>

namespace engine {

void TransitionFade::advance(double dt) {
  elapsed_ += dt;
  if (!swapped_ && elapsed_ >= duration_ / 2 - kEpsilon) {
    swapped_ = true;
    swappedAt_ = elapsed_;
  }
}

Color4B TransitionFade::overlay() const {
  double cover;
  if (!swapped_) {
    cover = elapsed_ / (duration_ / 2);
  } else {
    double rest = duration_ - swappedAt_;
    // With 0.5 s and 1/30 s steps the swap comes at 8/30; at 12/30 cover is 1 - 4/7, about 0.43.
    cover = rest > kEpsilon ? 1.0 - (elapsed_ - swappedAt_) / rest : 0.0;
  }
  cover = std::clamp(cover, 0.0, 1.0);
  return Color4B{color_.r, color_.g, color_.b, std::uint8_t(std::lround(cover * 255))};
}

}  // namespace engine
