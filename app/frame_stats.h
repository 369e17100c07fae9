#pragma once
// Wall-clock frame durations of a run as a fixed histogram, so hours of
// frames take no more memory than one: percentiles for the soak's report.
#include <array>
#include <cstdint>

#include "engine/core/reflection.h"

namespace app {

class FrameStats {
 public:
  void Add(double milliseconds);
  // {"frames", "p50", "p90", "p99", "max"} in milliseconds (to 0.01 ms).
  sv::Json Summary() const;

 private:
  static constexpr double kStep = 0.01;   // ms a bucket
  static constexpr int kBuckets = 10000;  // up to 100 ms; slower frames share the last
  std::array<int64_t, kBuckets> counts_{};
  int64_t frames_ = 0;
  double max_ = 0;
};

}  // namespace app
