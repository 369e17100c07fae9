#pragma once
// Keeps the followed animal in view: a still model (a canopy, a rock) that
// stands between the camera and the point it keeps in view turns see-through,
// easing in and out so nothing pops.
#include <cstdint>
#include <unordered_map>

#include "engine/math/math.h"

namespace sv {

// How opaque a model whose bounding sphere is at `centre` (radius `radius`)
// should be, for an eye at `eye` looking at `focus`: kSeeThrough on the line
// of sight, 1 clear of it.
float OccluderTarget(const Vec3& eye, const Vec3& focus, const Vec3& centre, float radius);

inline constexpr float kSeeThrough = 0.3f;

class OccluderFades {
 public:
  // Eases model `id` towards `target` over `dt` seconds; its opacity now.
  float Step(uint32_t id, float target, float dt);
  // Forgets models not stepped since the last Sweep.
  void Sweep();

 private:
  struct Fade {
    float alpha = 1.f;
    bool seen = false;
  };
  std::unordered_map<uint32_t, Fade> fades_;
};

}  // namespace sv
