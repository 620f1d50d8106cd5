#pragma once
// Easing curves: progress 0..1 in, reshaped progress out (f(0) = 0, f(1) = 1).
namespace engine::ease {

float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float cubicIn(float t);
float cubicOut(float t);
float cubicInOut(float t);
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float backOut(float t);
float powerIn(float t, float rate);     // t^rate
float powerOut(float t, float rate);    // 1 - (1 - t)^rate
float powerInOut(float t, float rate);  // powerIn on the first half, powerOut on the second

}  // namespace engine::ease
