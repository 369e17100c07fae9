#pragma once
// A gain that moves to its target in a straight line, a sample at a time, so
// no change of level is ever heard as a click.
#include <algorithm>
#include <cmath>

#include "engine/audio/synth.h"

namespace sv {

class GainRamp {
 public:
  GainRamp() : GainRamp(1.f) {}
  explicit GainRamp(float value) : value_(value), target_(value) {}
  void To(float target, float seconds) {
    target_ = std::isfinite(target) ? target : 0.f;
    float samples = std::max(1.f, seconds * synth::kSampleRate);
    step_ = std::fabs(target_ - value_) / samples;
    if (step_ <= 0.f) value_ = target_;
  }
  void Set(float value) { value_ = target_ = value; }
  float Next() {
    if (value_ < target_) {
      value_ = std::min(target_, value_ + step_);
    } else if (value_ > target_) {
      value_ = std::max(target_, value_ - step_);
    }
    return value_;
  }
  float value() const { return value_; }
  float target() const { return target_; }
  bool settled() const { return value_ == target_; }

 private:
  float value_;
  float target_;
  float step_ = 0.f;
};

}  // namespace sv
