#include "engine/render/foliage_scatter.h"

#include "engine/core/object.h"
#include "engine/render/terrain_renderer.h"

namespace sv {

void FoliageScatter::Describe(TypeBuilder<FoliageScatter>& t) {
  t.Field("model", &FoliageScatter::model)
      .Field("count", &FoliageScatter::count)
      .Field("area", &FoliageScatter::area)
      .Field("seed", &FoliageScatter::seed)
      .Field("minScale", &FoliageScatter::minScale)
      .Field("maxScale", &FoliageScatter::maxScale)
      .Field("keepOut", &FoliageScatter::keepOut)
      .Field("color", &FoliageScatter::color)
      .Field("castShadows", &FoliageScatter::castShadows)
      .Op("Invalidate", &FoliageScatter::Invalidate);
}

const std::vector<Mat4>& FoliageScatter::Placements(TerrainRenderer* terrain) {
  uint64_t tv = terrain ? terrain->version() : 0;
  if (placed_ && tv == terrainVersion_) return placements_;
  placed_ = true;
  terrainVersion_ = tv;
  ++revision_;
  placements_.clear();
  uint32_t s = uint32_t(seed) * 747796405u + 2891336453u;
  auto rnd = [&s] {
    s = s * 747796405u + 2891336453u;
    uint32_t w = ((s >> ((s >> 28u) + 4u)) ^ s) * 277803737u;
    return float((w >> 22u) ^ w) / 4294967295.f;
  };
  const Transform& t = transform();
  int n = std::clamp(count, 0, 100000);
  for (int i = 0, tries = 0; i < n && tries < n * 4; ++tries) {
    Vec3 local((rnd() - 0.5f) * area.x, 0.f, (rnd() - 0.5f) * area.y);
    float yaw = rnd() * 360.f, sc = glm::mix(minScale, maxScale, rnd());
    bool blocked = false;
    for (const Vec3& k : keepOut) {
      if (glm::length(Vec2(local.x - k.x, local.z - k.y)) < k.z) blocked = true;
    }
    if (blocked) continue;
    ++i;
    Vec3 world = t.TransformPoint(local);
    if (terrain) world.y = terrain->HeightAt(world);
    placements_.push_back(TRS(world, t.rotation() * Euler(0.f, yaw, 0.f), Vec3(sc)));
  }
  return placements_;
}

}  // namespace sv
