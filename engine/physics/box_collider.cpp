/*
 * Works out an oriented box in world space. Bounds and triangles both start from the same eight
 * corners, while the closest point is found in the box's own axes.
 */
#include "engine/physics/box_collider.h"

#include "engine/physics/shape_math.h"

namespace sv {

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
  t.Inherit<Collider>();
  SV_FIELDS(t, size);
}

// The sign of `size` does not matter. A size of 2 at scale 3 gives 3.
Vec3 BoxCollider::WorldHalfExtents() const { return glm::abs(size) * 0.5f * WorldScale(); }

Vec3 BoxCollider::ClosestPoint(const Vec3& point) const {
  Vec3 c = WorldCenter();
  Quat r = WorldRotation();
  Vec3 h = WorldHalfExtents();
  Vec3 local = Inverse(r) * (point - c);
  Vec3 clamped = glm::clamp(local, -h, h);
  if (clamped == local) return point;  // inside
  return c + r * clamped;
}

static void Corners(const BoxCollider& b, Vec3 out[8]) {
  Vec3 c = b.WorldCenter();
  Quat r = b.WorldRotation();
  Vec3 h = b.WorldHalfExtents();
  // Bits 0, 1 and 2 of the index choose the side on x, y and z: corner 5 is +x, -y, +z.
  for (int i = 0; i < 8; ++i) {
    Vec3 s((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    out[i] = c + r * s;
  }
}

Bounds BoxCollider::bounds() const {
  Vec3 p[8];
  Corners(*this, p);
  return shape::BoundsOf(p, 8);
}

void BoxCollider::AppendTriangles(TriangleSoup& out) const {
  Vec3 p[8];
  Corners(*this, p);
  Vec3 c = WorldCenter();
  // Each face: corners whose bit `axis` equals `side`.
  static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                   {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& f : kFaces) {
    // The corners run round the face, so these two triangles share a diagonal and cover it.
    shape::AddOutwardTriangle(out, p[f[0]], p[f[1]], p[f[2]], c);
    shape::AddOutwardTriangle(out, p[f[0]], p[f[2]], p[f[3]], c);
  }
}

ShapeKey BoxCollider::shapeKey() const {
  ShapeKey k;
  // The last value, 0 here and 2 for a capsule, keeps keys of the two shapes apart.
  k.v = {center.x, center.y, center.z, size.x, size.y, size.z, 0.f, 0.f};
  return k;
}

}  // namespace sv
