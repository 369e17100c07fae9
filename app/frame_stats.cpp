/*
 * Files frame times into 0.01 ms buckets and walks the counts for percentiles, so a percentile is
 * a bucket's upper edge while the maximum stays exact.
 */
#include "app/frame_stats.h"

#include <algorithm>
#include <cmath>

namespace app {

void FrameStats::Add(double ms) {
  // Written as a negation so that NaN is dropped too.
  if (!(ms >= 0)) return;
  int i = std::min(kBuckets - 1, static_cast<int>(ms / kStep));
  ++counts_[i];
  ++frames_;
  max_ = std::max(max_, ms);
}

sv::Json FrameStats::Summary() const {
  sv::Json out = {{"frames", frames_}, {"max", std::round(max_ * 100) / 100}};
  for (auto [name, q] : {std::pair{"p50", 0.5}, {"p90", 0.9}, {"p99", 0.99}}) {
    // Five frames: p50 wants ceil(2.5) = 3, the third fastest.
    int64_t want = static_cast<int64_t>(std::ceil(q * static_cast<double>(frames_)));
    int64_t seen = 0;
    double at = 0;
    for (int i = 0; i < kBuckets && frames_ > 0; ++i) {
      seen += counts_[i];
      if (seen >= want) {
        at = (i + 1) * kStep;
        break;
      }
    }
    out[name] = std::round(at * 100) / 100;
  }
  return out;
}

}  // namespace app
