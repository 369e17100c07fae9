#include "engine/render/occluder_fade.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace sv {
namespace {
// Opacity change a second: about a fifth of a second from clear to faded.
constexpr float kFadeRate = 4.f;
// Models smaller than this (a bush, a stone) never hide an animal.
constexpr float kSmallest = 0.8f;
// The last stretch of the sight line, at the animal, is its own: what
// stands beside it is not in the way.
constexpr float kAtFocus = 1.2f;
}  // namespace

float OccluderTarget(const Vec3& eye, const Vec3& focus, const Vec3& centre, float radius) {
  if (radius < kSmallest) return 1.f;
  const Vec3 sight = focus - eye;
  const float length = glm::length(sight);
  if (length < 1e-4f) return 1.f;
  const Vec3 along = sight / length;
  const float t = glm::dot(centre - eye, along);
  if (t <= 0.f || t >= length - kAtFocus) return 1.f;
  const float off = glm::length(centre - (eye + along * t));
  // Inside most of its sphere the line is hidden; past it, clear.
  const float inner = radius * 0.6f, outer = radius * 0.9f;
  if (off >= outer) return 1.f;
  if (off <= inner) return kSeeThrough;
  return kSeeThrough + (1.f - kSeeThrough) * (off - inner) / (outer - inner);
}

float OccluderFades::Step(uint32_t id, float target, float dt) {
  auto it = fades_.find(id);
  if (it == fades_.end()) {
    if (target >= 1.f) return 1.f;  // the common case keeps no state
    it = fades_.emplace(id, Fade{}).first;
  }
  Fade& f = it->second;
  f.seen = true;
  const float step = kFadeRate * std::max(dt, 0.f);
  f.alpha = f.alpha < target ? std::min(target, f.alpha + step) : std::max(target, f.alpha - step);
  return f.alpha;
}

void OccluderFades::Sweep() {
  for (auto it = fades_.begin(); it != fades_.end();) {
    if (!it->second.seen || it->second.alpha >= 1.f) {
      it = fades_.erase(it);
    } else {
      it->second.seen = false;
      ++it;
    }
  }
}

}  // namespace sv
