#pragma once
// Many copies of small models (grass tufts, bushes, rocks, trees) scattered
// over an area on the terrain by a seed, drawn baked in chunks. The same seed
// places the same copies; nothing is placed until the first draw, so a
// headless run pays nothing for it.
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
  // Several models in place of `model`: each copy picks one; a name listed
  // twice comes twice as often.
  std::vector<std::string> models;
  int count = 500;
  Vec2 area{100.f, 100.f};  // centred on the object
  bool round = false;       // the ellipse inside `area` rather than all of it
  int seed = 1;
  float minScale = 0.8f, maxScale = 1.3f;
  // Spread the copies evenly (a jittered grid over the area, one copy a
  // cell) rather than each anywhere: rows of rocks along a line.
  bool even = false;
  // Discs left empty: (x, z, radius) in the object's space.
  std::vector<Vec3> keepOut;
  // Sites kept clear: each object and each of its children, within
  // `clearance` world units (stations, a herd, the lion's start).
  std::vector<Ref<Object>> keepClear;
  float clearance = 6.f;
  // Routes kept clear: the legs between each object's children, in order
  // and back to the first, within `routeClearance`.
  std::vector<Ref<Object>> routes;
  float routeClearance = 3.f;
  float sink = 0.f;  // how far into the ground, so nothing floats on a slope
  Vec4 color{1.f};
  float shine = 0.05f;
  bool castShadows = false;

  // World matrices of every copy, placed on `terrain` when there is one.
  // Computed once and again after `Invalidate`.
  const std::vector<Mat4>& Placements(TerrainRenderer* terrain);
  // The model of each copy, as an index into ModelNames().
  const std::vector<int>& PlacementModels() const { return placementModels_; }
  std::vector<std::string> ModelNames() const;
  void Invalidate() { placed_ = false; }
  // Bumps whenever the placements change (the renderer rebuilds its chunks).
  uint64_t revision() const { return revision_; }
  // True when a world point (x, z) lies in a keep-clear area.
  bool Cleared(Vec2 world) const;

 private:
  std::vector<Mat4> placements_;
  std::vector<int> placementModels_;
  uint64_t revision_ = 0;
  bool placed_ = false;
  uint64_t terrainVersion_ = 0;
};

}  // namespace sv
