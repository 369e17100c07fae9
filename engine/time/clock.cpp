#include "engine/time/clock.h"

namespace sv {

int FixedStepper::Advance(TimeState& t, float scaledDelta) {
  accumulator_ += scaledDelta;
  const double step = t.fixedDeltaTime;
  int steps = 0;
  // A small tolerance keeps 1/60 s frames from drifting a step late.
  while (accumulator_ + 1e-7 >= step && steps < t.maxFixedStepsPerFrame) {
    accumulator_ -= step;
    ++steps;
  }
  // A long frame drops the steps it cannot make rather than spiralling.
  if (steps == t.maxFixedStepsPerFrame && accumulator_ >= step) accumulator_ = 0.0;
  if (accumulator_ < 0.0) accumulator_ = 0.0;
  return steps;
}

}  // namespace sv
