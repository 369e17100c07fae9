#pragma once
// A static triangle mesh given from code, in the object's local space. It
// may sit on a kinematic body; a dynamic body ignores it.
#include <vector>

#include "engine/physics/collider.h"

namespace sv {

class MeshCollider : public Collider {
  SV_COMPONENT(MeshCollider)

 public:
  ColliderShape shapeKind() const override { return ColliderShape::Mesh; }
  Vec3 ClosestPoint(const Vec3& point) const override;
  Bounds bounds() const override;
  void AppendTriangles(TriangleSoup& out) const override;
  ShapeKey shapeKey() const override;

  // Three indices a triangle. Returns false (and changes nothing) when an
  // index is out of range or the count is not a multiple of three.
  bool SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  uint64_t revision() const { return revision_; }

 private:
  std::vector<Vec3> vertices_;
  std::vector<uint32_t> indices_;
  uint64_t revision_ = 1;
};

}  // namespace sv
