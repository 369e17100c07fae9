#pragma once
#include "engine/physics/collider.h"

namespace sv {

class CapsuleCollider : public Collider {
  SV_COMPONENT(CapsuleCollider)

 public:
  float radius = 0.5f;
  float height = 2.f;  // end to end, caps included
  int direction = 1;   // axis the capsule lies along: 0 x, 1 y, 2 z

  ColliderShape shapeKind() const override { return ColliderShape::Capsule; }
  Vec3 ClosestPoint(const Vec3& point) const override;
  Bounds bounds() const override;
  void AppendTriangles(TriangleSoup& out) const override;
  ShapeKey shapeKey() const override;

  int axis() const { return direction < 0 || direction > 2 ? 1 : direction; }
  float WorldRadius() const;
  // Half the length of the straight middle part, in world units.
  float WorldHalfSegment() const;
  // World ends of the middle segment.
  void WorldSegment(Vec3& a, Vec3& b) const;
};

}  // namespace sv
