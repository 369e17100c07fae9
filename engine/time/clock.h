#pragma once
// Frame clock and fixed step: the numbers every component reads as Time().
#include <cstdint>

namespace sv {

struct TimeState {
  float deltaTime = 0.f;          // frame time, or the fixed step inside fixed steps
  float unscaledDeltaTime = 0.f;  // frame time before timeScale
  float time = 0.f;               // game time (scaled)
  float unscaledTime = 0.f;
  float timeScale = 1.f;
  float fixedDeltaTime = 0.02f;
  float fixedTime = 0.f;
  int maxFixedStepsPerFrame = 8;
  int64_t frameCount = 0;
  int64_t fixedStepCount = 0;
  bool inFixedStep = false;
};

// Turns frame times into whole fixed steps (at most maxFixedStepsPerFrame).
class FixedStepper {
 public:
  // Adds a frame's scaled time and returns the number of fixed steps to run.
  int Advance(TimeState& t, float scaledDelta);

 private:
  double accumulator_ = 0.0;
};

}  // namespace sv
