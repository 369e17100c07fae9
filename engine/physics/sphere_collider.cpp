/*
 * Answers nearest point, bounds and triangle queries for a sphere from one shared world centre and
 * radius.
 */
#include "engine/physics/sphere_collider.h"

#include "engine/physics/shape_math.h"

namespace sv {

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
  t.Inherit<Collider>();
  SV_FIELDS(t, radius);
}

float SphereCollider::WorldRadius() const {
  Vec3 s = WorldScale();
  // A radius of 0.5 under scale (1, 3, 2) gives 1.5, so the shape stays round.
  return std::fabs(radius) * std::max({s.x, s.y, s.z});
}

Vec3 SphereCollider::ClosestPoint(const Vec3& point) const {
  Vec3 c = WorldCenter();
  float r = WorldRadius();
  Vec3 d = point - c;
  float len = Magnitude(d);
  // With a radius of zero or more, this also catches the centre itself, where the division below
  // would fail.
  if (len <= r) return point;
  return c + d * (r / len);
}

Bounds SphereCollider::bounds() const {
  Vec3 c = WorldCenter();
  Vec3 r(WorldRadius());
  return {c - r, c + r};
}

void SphereCollider::AppendTriangles(TriangleSoup& out) const {
  std::vector<Vec3> pts;
  std::vector<uint32_t> idx;
  shape::UnitSphere(6, 10, pts, idx);
  Vec3 c = WorldCenter();
  float r = WorldRadius();
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    shape::AddOutwardTriangle(out, c + pts[idx[i]] * r, c + pts[idx[i + 1]] * r,
                              c + pts[idx[i + 2]] * r, c);
  }
}

ShapeKey SphereCollider::shapeKey() const {
  ShapeKey k;
  // Holds the local centre and unscaled radius, so spheres differing only in object scale share a
  // key.
  k.v = {center.x, center.y, center.z, radius, 0.f, 0.f, 0.f, 1.f};
  return k;
}

}  // namespace sv
