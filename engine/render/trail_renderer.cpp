#include "engine/render/trail_renderer.h"

namespace sv {

void TrailRenderer::Describe(TypeBuilder<TrailRenderer>& t) {
  SV_FIELDS(t, time, startWidth, endWidth, color, endColor, emitting, minVertexDistance);
  SV_OPS(t, Clear, SetEmitting);
}

void TrailRenderer::Sample(float now) {
  while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
  if (!emitting || !isActiveAndEnabled()) return;
  Vec3 p = transform().position();
  // The drawn ribbon ends at the object itself; points only mark the path.
  if (points_.empty() || Distance(points_.back().position, p) >= minVertexDistance) {
    points_.push_back({p, now});
    constexpr size_t kMaxPoints = 128;
    if (points_.size() > kMaxPoints) points_.pop_front();
  }
}

}  // namespace sv
