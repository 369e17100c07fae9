/*
 * Treats a capsule as a world segment with a radius around it. Closest point and bounds work on
 * that segment directly, while the triangles come from a unit sphere pulled apart along the axis.
 */
#include "engine/physics/capsule_collider.h"

#include "engine/physics/shape_math.h"

namespace sv {

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
  t.Inherit<Collider>();
  SV_FIELDS(t, radius, height, direction);
}

// Takes the larger scale across the axis: for axis y, scales (1, 2, 3) and radius 0.5 give 1.5.
float CapsuleCollider::WorldRadius() const {
  Vec3 s = WorldScale();
  float a = 0.f;
  for (int i = 0; i < 3; ++i) {
    if (i != axis()) a = std::max(a, s[i]);
  }
  return std::fabs(radius) * a;
}

// `height` includes both caps: height 2 and radius 0.5 leave 0.5. A capsule shorter than its caps
// becomes a sphere.
float CapsuleCollider::WorldHalfSegment() const {
  float len = std::fabs(height) * WorldScale()[axis()];
  return std::max(0.f, len * 0.5f - WorldRadius());
}

void CapsuleCollider::WorldSegment(Vec3& a, Vec3& b) const {
  Vec3 dir(0.f);
  dir[axis()] = 1.f;
  Vec3 c = WorldCenter();
  Vec3 d = WorldRotation() * dir * WorldHalfSegment();
  a = c - d;
  b = c + d;
}

Vec3 CapsuleCollider::ClosestPoint(const Vec3& point) const {
  Vec3 a, b;
  WorldSegment(a, b);
  Vec3 s = shape::ClosestOnSegment(a, b, point);
  float r = WorldRadius();
  Vec3 d = point - s;
  float len = Magnitude(d);
  if (len <= r) return point;
  // Here `len` exceeds `r`, which is not negative, so the division is never by zero.
  return s + d * (r / len);
}

Bounds CapsuleCollider::bounds() const {
  Vec3 a, b;
  WorldSegment(a, b);
  Vec3 r(WorldRadius());
  return {glm::min(a, b) - r, glm::max(a, b) + r};
}

void CapsuleCollider::AppendTriangles(TriangleSoup& out) const {
  std::vector<Vec3> pts;
  std::vector<uint32_t> idx;
  // An odd ring count keeps every point off the equator, so each point
  // belongs to one cap.
  shape::UnitSphere(7, 10, pts, idx);
  Vec3 c = WorldCenter();
  Quat rot = WorldRotation();
  float r = WorldRadius(), h = WorldHalfSegment();
  int ax = axis();
  // The unit sphere's y becomes the capsule axis; each half moves out along it.
  auto place = [&](Vec3 p) {
    Vec3 q = p * r;
    q.y += p.y > 0.f ? h : (p.y < 0.f ? -h : 0.f);
    Vec3 l(0.f);
    if (ax == 1) {
      l = q;
    } else if (ax == 0) {
      // Swapping two axes mirrors the sphere and flips its winding, so the facing is left to
      // AddOutwardTriangle.
      l = Vec3(q.y, q.x, q.z);
    } else {
      l = Vec3(q.x, q.z, q.y);
    }
    return c + rot * l;
  };
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    shape::AddOutwardTriangle(out, place(pts[idx[i]]), place(pts[idx[i + 1]]),
                              place(pts[idx[i + 2]]), c);
  }
}

ShapeKey CapsuleCollider::shapeKey() const {
  ShapeKey k;
  k.v = {center.x, center.y, center.z, radius, height, static_cast<float>(axis()), 0.f, 2.f};
  return k;
}

}  // namespace sv
