/*
 * Keeps the ground's height grid, whether handed in by a caller or generated from the component's
 * fields on demand, and answers height queries by moving points through the same grid-to-world
 * matrix that places the grid.
 */
#include "engine/render/terrain_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/object.h"

namespace sv {

void TerrainRenderer::Describe(TypeBuilder<TerrainRenderer>& t) {
  SV_FIELDS(t, size, resolution, heightScale, noiseScale, seed, features, featureRim, lowColor,
            grassColor, dryColor, slopeColor, shoreHeight, dryHeight);
}

void TerrainRenderer::SetHeights(HeightGrid grid) {
  grid_ = std::move(grid);
  external_ = true;
  world_ = false;
  ++version_;
}

void TerrainRenderer::SetWorldHeights(HeightGrid grid, const Vec3& worldCentre) {
  grid_ = std::move(grid);
  external_ = true;
  world_ = true;
  worldCentre_ = worldCentre;
  ++version_;
}

Mat4 TerrainRenderer::gridToWorld() const {
  return world_ ? glm::translate(Mat4(1.f), worldCentre_) : transform().localToWorldMatrix();
}

const HeightGrid& TerrainRenderer::heights() {
  // version_ starts at 1 and builtFrom_ at 0, so the first call generates; an external grid is
  // never overwritten here.
  if (!external_ && builtFrom_ != version_) {
    std::vector<TerrainFeature> fs;
    for (const Vec4& f : features) fs.push_back({Vec2(f.x, f.y), f.z, f.w, featureRim});
    grid_ = MakeRollingHills(size, resolution, heightScale, noiseScale, uint32_t(seed), fs);
    builtFrom_ = version_;
  }
  return grid_;
}

float TerrainRenderer::HeightAt(const Vec3& world) {
  Mat4 m = gridToWorld();
  // The grid is sampled in its own space, hence the inverse.
  Vec3 local(glm::inverse(m) * Vec4(world, 1.f));
  float h = heights().Sample(local.x, local.z);
  return (m * Vec4(local.x, h, local.z, 1.f)).y;
}

}  // namespace sv
