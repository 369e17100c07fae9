#pragma once
// A square grid of heights centred on its object: what the terrain mesh is
// built from.
#include <cstdint>
#include <vector>

#include "engine/math/math.h"

namespace sv {

struct HeightGrid {
  int samplesX = 0, samplesZ = 0;  // grid points along x and z
  Vec2 size{0.f};                  // world extent along x and z
  std::vector<float> heights;      // samplesX * samplesZ, row by row along z

  bool valid() const {
    return samplesX >= 2 && samplesZ >= 2 && heights.size() == size_t(samplesX) * size_t(samplesZ);
  }
  float At(int x, int z) const;
  // Bilinear height at a point local to the grid's centre; edges clamp.
  float Sample(float x, float z) const;
  Vec3 NormalAt(float x, float z) const;
};

// A crater the terrain generator carves (the lake's bed, a flat haven yard).
struct TerrainFeature {
  Vec2 center;
  float radius;
  float height;  // target height inside; blended out over the rim
  float rim;     // width of the blend
};

// Gentle rolling savanna from a seed, with features carved in.
HeightGrid MakeRollingHills(const Vec2& size, int samples, float heightScale, float noiseScale,
                            uint32_t seed, const std::vector<TerrainFeature>& features = {});

}  // namespace sv
