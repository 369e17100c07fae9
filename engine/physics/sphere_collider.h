#pragma once
#include "engine/physics/collider.h"

namespace sv {

class SphereCollider : public Collider {
  SV_COMPONENT(SphereCollider)

 public:
  float radius = 0.5f;

  ColliderShape shapeKind() const override { return ColliderShape::Sphere; }
  Vec3 ClosestPoint(const Vec3& point) const override;
  Bounds bounds() const override;
  void AppendTriangles(TriangleSoup& out) const override;
  ShapeKey shapeKey() const override;
  // Radius scaled by the largest axis of the object's scale.
  float WorldRadius() const;
};

}  // namespace sv
