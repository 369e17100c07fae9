#pragma once
// A height field: (width + 1) x (depth + 1) samples `cellSize` apart, its
// corner at the object's position (plus `center`), running along +x and +z.
// Rotation and scale of the object are not applied. The heights come from the
// scene file or from code (SetHeights); the renderer reads them back.
#include <vector>

#include "engine/physics/collider.h"

namespace sv {

class TerrainCollider : public Collider {
  SV_COMPONENT(TerrainCollider)

 public:
  int width = 0;  // cells along x
  int depth = 0;  // cells along z
  float cellSize = 1.f;
  // Row-major, z rows of x samples: heights[z * (width + 1) + x]. Empty: flat at 0.
  std::vector<float> heights;

  ColliderShape shapeKind() const override { return ColliderShape::Terrain; }
  Vec3 ClosestPoint(const Vec3& point) const override;
  Bounds bounds() const override;
  void AppendTriangles(TriangleSoup& out) const override;
  ShapeKey shapeKey() const override;

  // Replaces the field. Returns false (and changes nothing) when the sizes
  // do not fit. The physics shape and the revision follow.
  bool SetHeights(int width, int depth, float cellSize, std::vector<float> heights);
  // Height of the surface under a world point (the same triangles the physics
  // uses); outside the field, the nearest edge's height.
  float SampleHeight(float worldX, float worldZ) const;
  Vec3 SampleNormal(float worldX, float worldZ) const;
  // Height of sample (x, z), clamped into the field; 0 for an empty field.
  float HeightAt(int x, int z) const;
  Vec3 origin() const;  // world position of sample (0, 0) at height 0
  bool valid() const;   // sizes and heights agree
  // Bumped by every SetHeights, so readers (renderer, navigation) can tell.
  uint64_t revision() const { return revision_; }

 private:
  uint64_t revision_ = 1;
};

}  // namespace sv
