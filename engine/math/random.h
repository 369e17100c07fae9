#pragma once
// The game's one seeded generator, so a headless run with a seed repeats.
#include <cstdint>

#include "engine/math/math.h"

namespace sv {

class Random {
 public:
  static void InitState(uint64_t seed);
  // Integer in [min, max); returns min when max <= min.
  static int Range(int min, int max);
  // Float in [min, max], both ends included.
  static float Range(float min, float max);
  static float value();  // [0, 1]
  static Vec3 insideUnitSphere();
  static Vec2 insideUnitCircle();
  static Vec3 onUnitSphere();

 private:
  static uint64_t Next();
};

}  // namespace sv
