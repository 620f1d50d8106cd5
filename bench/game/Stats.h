#pragma once
// Median, min and max of repeated measurements, and the clock they are taken with.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace bench {

struct Stats {
  double median = 0, min = 0, max = 0;
  bool empty = true;
};

inline Stats statsOf(std::vector<double> values) {
  Stats s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  s.min = values.front();
  s.max = values.back();
  s.empty = false;
  return s;
}

// Milliseconds since `from`.
inline double msSince(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// Times fn once, in milliseconds.
template <class Fn>
double timeMs(Fn&& fn) {
  auto start = std::chrono::steady_clock::now();
  fn();
  return msSince(start);
}

}  // namespace bench
