#pragma once
// Many copies of one small model (grass tufts, bushes, rocks) scattered over
// an area on the terrain, drawn instanced.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace sv {

class TerrainRenderer;

class FoliageScatter : public Component {
  SV_COMPONENT(FoliageScatter)
 public:
  std::string model = "grass";
  int count = 500;
  Vec2 area{100.f, 100.f};  // centred on the object
  int seed = 1;
  float minScale = 0.8f, maxScale = 1.3f;
  // Discs left empty: (x, z, radius) in the object's space.
  std::vector<Vec3> keepOut;
  Vec4 color{1.f};
  bool castShadows = false;

  // World matrices of every copy, placed on `terrain` when there is one.
  // Computed once and again after `Invalidate`.
  const std::vector<Mat4>& Placements(TerrainRenderer* terrain);
  void Invalidate() { placed_ = false; }
  // Bumps whenever the placements change (the renderer rebuilds its chunks).
  uint64_t revision() const { return revision_; }

 private:
  std::vector<Mat4> placements_;
  uint64_t revision_ = 0;
  bool placed_ = false;
  uint64_t terrainVersion_ = 0;
};

}  // namespace sv
