#pragma once
// A ribbon left behind a moving object (foot trails, bullet streaks).
#include <deque>

#include "engine/core/component.h"

namespace sv {

class TrailRenderer : public Component {
  SV_COMPONENT(TrailRenderer)
 public:
  float time = 0.4f;  // seconds a point lives
  float startWidth = 0.25f;
  float endWidth = 0.f;
  Vec4 color{1.f, 1.f, 1.f, 0.6f};
  Vec4 endColor{1.f, 1.f, 1.f, 0.f};
  bool emitting = true;
  float minVertexDistance = 0.1f;

  void Clear() { points_.clear(); }
  void SetEmitting(bool on) { emitting = on; }

  struct Point {
    Vec3 position;
    float born;
  };
  // --- drawing side: called once a drawn frame with the render clock ---
  void Sample(float now);
  const std::deque<Point>& points() const { return points_; }

  void OnDisable() override { Clear(); }

 private:
  std::deque<Point> points_;
};

}  // namespace sv
