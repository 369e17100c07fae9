/*
 * Stores a triangle mesh in local space and answers collider queries by moving its vertices,
 * offset by `center`, into the world on each call. Nothing transformed is cached, so results
 * follow the object's transform, at a cost that grows with the mesh.
 */
#include "engine/physics/mesh_collider.h"

#include <limits>

#include "engine/physics/shape_math.h"

namespace sv {

void MeshCollider::Describe(TypeBuilder<MeshCollider>& t) { t.Inherit<Collider>(); }

bool MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
  if (indices.size() % 3 != 0) return false;
  for (uint32_t i : indices) {
    if (i >= vertices.size()) return false;
  }
  // Stored only after every index is checked, since the other methods index vertices_ without a
  // test. The revision goes up before ShapeChanged so that a key read from there is already new.
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  ++revision_;
  ShapeChanged();
  return true;
}

Vec3 MeshCollider::ClosestPoint(const Vec3& point) const {
  const Transform& t = transform();
  // With no triangles the point itself is returned.
  Vec3 best = point;
  float bestD = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
    Vec3 a = t.TransformPoint(vertices_[indices_[i]] + center);
    Vec3 b = t.TransformPoint(vertices_[indices_[i + 1]] + center);
    Vec3 c = t.TransformPoint(vertices_[indices_[i + 2]] + center);
    Vec3 q = shape::ClosestOnTriangle(point, a, b, c);
    float d = SqrMagnitude(q - point);
    if (d < bestD) {
      bestD = d;
      best = q;
    }
  }
  return best;
}

Bounds MeshCollider::bounds() const {
  const Transform& t = transform();
  std::vector<Vec3> w;
  w.reserve(vertices_.size());
  for (const Vec3& v : vertices_) w.push_back(t.TransformPoint(v + center));
  return shape::BoundsOf(w.data(), w.size());
}

void MeshCollider::AppendTriangles(TriangleSoup& out) const {
  const Transform& t = transform();
  // Indices shift past the vertices already in the soup: with 10 there, local index 2 becomes 12.
  uint32_t base = static_cast<uint32_t>(out.vertices.size());
  for (const Vec3& v : vertices_) out.vertices.push_back(t.TransformPoint(v + center));
  for (uint32_t i : indices_) out.indices.push_back(base + i);
}

ShapeKey MeshCollider::shapeKey() const {
  ShapeKey k;
  k.v = {center.x,
         center.y,
         center.z,
         static_cast<float>(vertices_.size()),
         static_cast<float>(indices_.size()),
         0.f,
         0.f,
         4.f};
  // Tells apart two meshes with equal counts and centre.
  k.revision = revision_;
  return k;
}

}  // namespace sv
