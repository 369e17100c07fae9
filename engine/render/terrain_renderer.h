#pragma once
// The ground: a mesh from a height grid, coloured by height and slope.
// Heights come from SetHeights (the physics terrain hands its own over) or
// are generated from the fields below.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/height_grid.h"

namespace sv {

class TerrainRenderer : public Component {
  SV_COMPONENT(TerrainRenderer)
 public:
  Vec2 size{200.f, 200.f};
  int resolution = 80;  // grid points a side
  float heightScale = 1.6f;
  float noiseScale = 0.025f;
  int seed = 7;
  // Carved features: (x, z, radius, height) in the object's space, e.g. a lake bed.
  std::vector<Vec4> features;
  float featureRim = 8.f;
  // Colours by height band and slope.
  Vec3 lowColor{0.85f, 0.74f, 0.5f};    // sand and lake shore
  Vec3 grassColor{0.63f, 0.74f, 0.3f};  // green savanna
  Vec3 dryColor{0.86f, 0.72f, 0.36f};   // dry golden grass on the rises
  Vec3 slopeColor{0.7f, 0.52f, 0.34f};  // bare earth on steep faces
  float shoreHeight = -0.4f;            // below: sand
  float dryHeight = 0.9f;               // above: dry grass

  // Replaces the generated heights (kept until the next call); the grid is
  // centred on the object and follows its transform.
  void SetHeights(HeightGrid grid);
  // Heights fixed in the world with the grid's centre at `worldCentre`, as a
  // physics height field lies (its object's rotation and scale not applied).
  void SetWorldHeights(HeightGrid grid, const Vec3& worldCentre);
  // The grid in use (generated on first use).
  const HeightGrid& heights();
  // Grid space (centre at 0) to world.
  Mat4 gridToWorld() const;
  // World height of the ground under a world point.
  float HeightAt(const Vec3& world);
  struct Look {
    Vec3 low, grass, dry, slope;
    float shoreHeight, dryHeight;
  };
  Look look() const { return {lowColor, grassColor, dryColor, slopeColor, shoreHeight, dryHeight}; }
  // Which outside source the heights came from (the renderer's bookkeeping).
  uint64_t sourceRevision = 0;
  // Bumps when the heights or look change, so the mesh is rebuilt.
  uint64_t version() const { return version_; }
  void MarkChanged() { ++version_; }

 private:
  HeightGrid grid_;
  bool external_ = false;
  bool world_ = false;
  Vec3 worldCentre_{0.f};
  uint64_t builtFrom_ = 0;  // version the generated grid belongs to
  uint64_t version_ = 1;
};

}  // namespace sv
