#include "engine/physics/overlap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sv::overlap {
namespace {

using Core = Volume::Core;

// Signed distance from a point to a box (negative inside).
float PointBox(const Vec3& p, const Volume& box) {
  Vec3 d = p - box.center;
  Vec3 q;
  for (int i = 0; i < 3; ++i) q[i] = std::fabs(glm::dot(d, box.axes[i])) - box.half[i];
  Vec3 outside = glm::max(q, Vec3(0.f));
  float inside = std::min(std::max(q.x, std::max(q.y, q.z)), 0.f);
  return glm::length(outside) + inside;
}

float PointSegment(const Vec3& p, const Volume& s) {
  Vec3 ab = 2.f * s.segHalf;
  Vec3 a = s.center - s.segHalf;
  float len2 = glm::dot(ab, ab);
  float t = len2 > 1e-12f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
  return glm::length(p - (a + ab * t));
}

float PointCore(const Vec3& p, const Volume& v) {
  switch (v.core) {
    case Core::Point:
      return glm::length(p - v.center);
    case Core::Segment:
      return PointSegment(p, v);
    case Core::Box:
      return PointBox(p, v);
  }
  return 0.f;
}

// Distance from a segment's points to a convex core is convex along the
// segment, so a golden-section search finds its least value.
float SegmentCore(const Volume& s, const Volume& other) {
  auto f = [&](float t) { return PointCore(s.center + s.segHalf * t, other); };
  constexpr float kInvPhi = 0.618034f;
  float lo = -1.f, hi = 1.f;
  float x1 = hi - kInvPhi * (hi - lo), x2 = lo + kInvPhi * (hi - lo);
  float f1 = f(x1), f2 = f(x2);
  for (int i = 0; i < 28; ++i) {
    if (f1 < f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kInvPhi * (hi - lo);
      f1 = f(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kInvPhi * (hi - lo);
      f2 = f(x2);
    }
  }
  return std::min({f1, f2, f(-1.f), f(1.f)});
}

// Separating axes: the largest gap along any of the fifteen axes is positive
// exactly when the boxes are apart; when all are negative, the smallest push.
float BoxBox(const Volume& a, const Volume& b) {
  Vec3 t = b.center - a.center;
  float best = -std::numeric_limits<float>::infinity();
  auto test = [&](Vec3 axis) {
    float len2 = glm::dot(axis, axis);
    if (len2 < 1e-8f) return;  // parallel edges: covered by the face axes
    axis /= std::sqrt(len2);
    float ra = 0.f, rb = 0.f;
    for (int i = 0; i < 3; ++i) {
      ra += a.half[i] * std::fabs(glm::dot(a.axes[i], axis));
      rb += b.half[i] * std::fabs(glm::dot(b.axes[i], axis));
    }
    best = std::max(best, std::fabs(glm::dot(t, axis)) - ra - rb);
  };
  for (int i = 0; i < 3; ++i) {
    test(a.axes[i]);
    test(b.axes[i]);
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) test(glm::cross(a.axes[i], b.axes[j]));
  }
  return best;
}

float CoreDistance(const Volume& a, const Volume& b) {
  if (a.core == Core::Point) return PointCore(a.center, b);
  if (b.core == Core::Point) return PointCore(b.center, a);
  if (a.core == Core::Box && b.core == Core::Box) return BoxBox(a, b);
  if (a.core == Core::Segment) return SegmentCore(a, b);
  return SegmentCore(b, a);
}

}  // namespace

Volume Volume::Sphere(const Vec3& c, float r) {
  Volume v;
  v.center = c;
  v.radius = r;
  return v;
}

Volume Volume::Capsule(const Vec3& c, const Vec3& halfSegment, float r) {
  Volume v;
  v.core = Core::Segment;
  v.center = c;
  v.segHalf = halfSegment;
  v.radius = r;
  return v;
}

Volume Volume::Box(const Vec3& c, const Quat& rot, const Vec3& halfExtents) {
  Volume v;
  v.core = Core::Box;
  v.center = c;
  v.half = halfExtents;
  v.axes[0] = rot * Vec3(1, 0, 0);
  v.axes[1] = rot * Vec3(0, 1, 0);
  v.axes[2] = rot * Vec3(0, 0, 1);
  return v;
}

float Gap(const Volume& a, const Volume& b) { return CoreDistance(a, b) - a.radius - b.radius; }

}  // namespace sv::overlap
