#pragma once

namespace engine {

// One accelerometer sample, in units of g.
struct Acceleration {
  double x = 0, y = 0, z = 0;
  double timestamp = 0;
};

}  // namespace engine
