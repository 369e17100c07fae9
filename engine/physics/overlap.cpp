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

// Separating axes, worked in the first box's frame: the largest gap along any
// of the fifteen axes is positive exactly when the boxes are apart (the first
// such axis ends the test); when all are negative, the smallest push.
float BoxBox(const Volume& a, const Volume& b) {
  float R[3][3], AR[3][3], t[3];
  Vec3 d = b.center - a.center;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(a.axes[i], b.axes[j]);
      AR[i][j] = std::fabs(R[i][j]) + 1e-6f;  // keeps parallel edges from a zero axis
    }
    t[i] = glm::dot(d, a.axes[i]);
  }
  const Vec3& ea = a.half;
  const Vec3& eb = b.half;
  float best = -std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    float sep = std::fabs(t[i]) - ea[i] - (eb[0] * AR[i][0] + eb[1] * AR[i][1] + eb[2] * AR[i][2]);
    if (sep > 0.f) return sep;
    best = std::max(best, sep);
  }
  for (int j = 0; j < 3; ++j) {
    float sep = std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) - eb[j] -
                (ea[0] * AR[0][j] + ea[1] * AR[1][j] + ea[2] * AR[2][j]);
    if (sep > 0.f) return sep;
    best = std::max(best, sep);
  }
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float len2 = 1.f - R[i][j] * R[i][j];
      if (len2 < 1e-6f) continue;  // parallel edges: covered by the face axes
      float ra = ea[i1] * AR[i2][j] + ea[i2] * AR[i1][j];
      float rb = eb[j1] * AR[i][j2] + eb[j2] * AR[i][j1];
      float sep = (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) - ra - rb) / std::sqrt(len2);
      if (sep > 0.f) return sep;
      best = std::max(best, sep);
    }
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
  const Vec3 axes[3] = {rot * Vec3(1, 0, 0), rot * Vec3(0, 1, 0), rot * Vec3(0, 0, 1)};
  return Box(c, axes, halfExtents);
}

Volume Volume::Box(const Vec3& c, const Vec3 (&axes)[3], const Vec3& halfExtents) {
  Volume v;
  v.core = Core::Box;
  v.center = c;
  v.half = halfExtents;
  for (int i = 0; i < 3; ++i) v.axes[i] = axes[i];
  return v;
}

float Gap(const Volume& a, const Volume& b) { return CoreDistance(a, b) - a.radius - b.radius; }

}  // namespace sv::overlap
