#pragma once
// Simulated time, advanced by whole frames. The time is an exact multiple of the frame
// interval since the interval last changed, so no rounding drifts in over long runs.
namespace engine {

class SimulatedClock {
 public:
  double now() const { return base_ + double(frames_) * interval_; }
  unsigned long frameCount() const { return totalFrames_; }

  void advanceFrame(double interval) {
    if (interval != interval_) {
      base_ = now();
      frames_ = 0;
      interval_ = interval;
    }
    ++frames_;
    ++totalFrames_;
  }

 private:
  double base_ = 0;
  double interval_ = 1.0 / 30;
  unsigned long frames_ = 0;
  unsigned long totalFrames_ = 0;
};

}  // namespace engine
