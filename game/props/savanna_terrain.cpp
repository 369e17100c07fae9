/*
 * Awake samples HeightAtWorld at each corner of the cell grid and moves the heights into the
 * TerrainCollider on the same object. A height is built in layers: two sizes of noise, the rise at
 * the rim, the basins, then the flats. Each layer works on the result of those before it, so a pad
 * that overlaps a basin wins.
 */
#include "game/props/savanna_terrain.h"

#include <cmath>

#include "engine/physics/terrain_collider.h"

namespace game {

namespace {
float Hash(int x, int z, int seed) {
  // Unsigned arithmetic wraps on overflow, so negative corners and large products are well
  // defined.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u +
               static_cast<uint32_t>(seed) * 2147483647u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // The low 24 bits fit a float exactly, and dividing by their largest value gives 0 to 1 with
  // both ends included.
  return static_cast<float>(h & 0xffffff) / 16777215.f;
}

// The slope is zero at 0 and at 1, so neighbouring noise cells join without a crease.
float Smooth(float t) { return t * t * (3.f - 2.f * t); }

// Value noise in [0, 1].
float Noise(float x, float z, int seed) {
  // Floor rather than a plain cast, which rounds towards zero: -0.3 must fall in cell -1 with a
  // fraction of 0.7.
  int x0 = static_cast<int>(std::floor(x)), z0 = static_cast<int>(std::floor(z));
  float fx = Smooth(x - x0), fz = Smooth(z - z0);
  float a = Hash(x0, z0, seed), b = Hash(x0 + 1, z0, seed);
  float c = Hash(x0, z0 + 1, seed), d = Hash(x0 + 1, z0 + 1, seed);
  return sv::Lerp(sv::Lerp(a, b, fx), sv::Lerp(c, d, fx), fz);
}
}  // namespace

void SavannaTerrain::Describe(sv::TypeBuilder<SavannaTerrain>& t) {
  t.Order(-200);  // heights exist before walkers and the navigation read them
  SV_FIELDS(t, width, depth, cellSize, seed, hillHeight, hillScale, edgeRise, flats, basins,
            waterLevel);
}

float SavannaTerrain::HeightAtWorld(float x, float z) const {
  float n = Noise(x * hillScale, z * hillScale, seed) * 0.7f +
            Noise(x * hillScale * 2.3f, z * hillScale * 2.3f, seed + 1) * 0.3f;
  // The weights add up to 1, so n stays within 0 to 1, and a hillHeight of 3 gives -1.05 to 1.95.
  float h = (n - 0.35f) * hillHeight;
  // Rise towards the rim so the world's edge reads as a ridge.
  sv::Vec3 origin = transform().position();
  float sizeX = width * cellSize, sizeZ = depth * cellSize;
  float ex = std::min(x - origin.x, origin.x + sizeX - x) / (sizeX * 0.5f);
  float ez = std::min(z - origin.z, origin.z + sizeZ - z) / (sizeZ * 0.5f);
  // ex and ez are 0 at the rim and 1 in the middle. The rise fades out a quarter of the way in, 25
  // units from the rim on a side of 200.
  float edge = sv::Clamp01(1.f - std::min(ex, ez) * 4.f);
  h += edge * edge * edgeRise;
  for (const sv::Vec4& b : basins) {
    float d = std::hypot(x - b.x, z - b.y);
    if (d < b.z * 1.6f) {
      float t = sv::Clamp01(1.f - d / b.z);
      float bed = waterLevel - b.w * Smooth(t);
      float blend = Smooth(sv::Clamp01((b.z * 1.6f - d) / (b.z * 0.6f)));
      // The bed meets the water line at the radius and climbs 0.4 a unit beyond it, while the
      // blend fades to nothing at 1.6 radii. The min lets a basin lower the ground but not raise
      // it.
      h = sv::Lerp(h, std::min(h, bed + (d > b.z ? (d - b.z) * 0.4f : 0.f)), blend);
    }
  }
  for (const sv::Vec4& f : flats) {
    float d = std::hypot(x - f.x, z - f.y);
    // Fully flat out to the radius, then eased into the land over 4 units: 2 units outside, the
    // blend is one half.
    float blend = Smooth(sv::Clamp01((f.z + 4.f - d) / 4.f));
    h = sv::Lerp(h, f.w, blend);
  }
  return h;
}

void SavannaTerrain::Awake() {
  auto* field = GetComponent<sv::TerrainCollider>();
  if (!field || width <= 0 || depth <= 0 || cellSize <= 0.f) return;
  sv::Vec3 origin = transform().position();
  // There is one more corner than cells each way: 100 by 80 cells need 101 * 81 = 8181 heights,
  // stored row by row along x.
  std::vector<float> heights(static_cast<size_t>(width + 1) * static_cast<size_t>(depth + 1));
  for (int z = 0; z <= depth; ++z) {
    for (int x = 0; x <= width; ++x) {
      heights[static_cast<size_t>(z) * (width + 1) + x] =
          HeightAtWorld(origin.x + x * cellSize, origin.z + z * cellSize);
    }
  }
  field->SetHeights(width, depth, cellSize, std::move(heights));
}

}  // namespace game
