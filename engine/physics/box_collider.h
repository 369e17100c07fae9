/*
 * A box collider described by a local `size`; the half extents in world space, with scale applied,
 * feed its closest point, bounds and triangles.
 */
#pragma once
#include "engine/physics/collider.h"

namespace sv {

class BoxCollider : public Collider {
  SV_COMPONENT(BoxCollider)

 public:
  Vec3 size{1.f, 1.f, 1.f};

  ColliderShape shapeKind() const override { return ColliderShape::Box; }
  Vec3 ClosestPoint(const Vec3& point) const override;
  Bounds bounds() const override;
  void AppendTriangles(TriangleSoup& out) const override;
  ShapeKey shapeKey() const override;
  Vec3 WorldHalfExtents() const;
};

}  // namespace sv
