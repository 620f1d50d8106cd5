/*
 * Stateless formulas that map progress to eased progress, for use by the ease actions. The In and
 * Out forms of a curve mirror each other, and the InOut forms squeeze one into each half of the
 * range.
 */
#include "engine/actions/EaseCurves.h"

#include <cmath>
#include <numbers>

namespace engine::ease {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

// Four arcs of one parabola, each shifted to its own centre and lifted so that neighbours meet at
// 1. The second is centred on 1.5 / 2.75, where it dips to 0.75; the later dips are shallower,
// 0.9375 and 0.984375.
float bounceOut(float t) {
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

float bounceIn(float t) { return 1 - bounceOut(1 - t); }

float bounceInOut(float t) {
  if (t < 0.5f) return (1 - bounceOut(1 - t * 2)) * 0.5f;
  return bounceOut(t * 2 - 1) * 0.5f + 0.5f;
}

float cubicIn(float t) { return t * t * t; }
float cubicOut(float t) {
  t -= 1;
  return t * t * t + 1;
}
float cubicInOut(float t) {
  t *= 2;
  if (t < 1) return 0.5f * t * t * t;
  t -= 2;
  return 0.5f * (t * t * t + 2);
}

// The power alone would give 2^-10, about 0.001, at t = 0, so the ends are returned exactly.
float exponentialIn(float t) { return t == 0 || t == 1 ? t : std::pow(2.0f, 10 * (t - 1)); }
float exponentialOut(float t) { return t == 1 ? 1 : -std::pow(2.0f, -10 * t) + 1; }
float exponentialInOut(float t) {
  if (t == 0 || t == 1) return t;
  if (t < 0.5f) return 0.5f * std::pow(2.0f, 10 * (t * 2 - 1));
  return 0.5f * (-std::pow(2.0f, -10 * (t * 2 - 1)) + 2);
}

float sineIn(float t) { return -std::cos(t * kPi / 2) + 1; }
float sineOut(float t) { return std::sin(t * kPi / 2); }
float sineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1); }

float backOut(float t) {
  const float overshoot = 1.70158f;
  t -= 1;
  return t * t * ((overshoot + 1) * t + overshoot) + 1;
}

float powerIn(float t, float rate) { return std::pow(t, rate); }
float powerOut(float t, float rate) { return 1 - std::pow(1 - t, rate); }
float powerInOut(float t, float rate) {
  // Doubling t makes each half a full curve: with rate 2, t = 0.25 gives 0.125 and t = 0.75 gives
  // 0.875.
  t *= 2;
  if (t < 1) return 0.5f * std::pow(t, rate);
  return 1 - 0.5f * std::pow(2 - t, rate);
}

}  // namespace engine::ease
