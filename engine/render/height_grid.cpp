/*
 * Builds a seeded terrain grid and reads heights and normals back from it. MakeRollingHills fills
 * the samples from layered noise, then blends the features in. Sample turns a local point into
 * grid coordinates with the inverse of that mapping, and NormalAt works from the differences of
 * four Sample calls.
 */
#include "engine/render/height_grid.h"

namespace sv {

float HeightGrid::At(int x, int z) const {
  x = std::clamp(x, 0, samplesX - 1);
  z = std::clamp(z, 0, samplesZ - 1);
  return heights[size_t(z) * size_t(samplesX) + size_t(x)];
}

float HeightGrid::Sample(float x, float z) const {
  if (!valid()) return 0.f;
  float fx = (x / size.x + 0.5f) * float(samplesX - 1);
  float fz = (z / size.y + 0.5f) * float(samplesZ - 1);
  fx = std::clamp(fx, 0.f, float(samplesX - 1));
  fz = std::clamp(fz, 0.f, float(samplesZ - 1));
  // The cell index stops one short of the last sample so that x0 + 1 exists. With 5 samples, the
  // far edge has fx = 4, which gives x0 = 3 and tx = 1.
  int x0 = std::min(int(fx), samplesX - 2), z0 = std::min(int(fz), samplesZ - 2);
  float tx = fx - float(x0), tz = fz - float(z0);
  float a = glm::mix(At(x0, z0), At(x0 + 1, z0), tx);
  float b = glm::mix(At(x0, z0 + 1), At(x0 + 1, z0 + 1), tx);
  return glm::mix(a, b, tz);
}

Vec3 HeightGrid::NormalAt(float x, float z) const {
  float e = std::max(size.x / float(std::max(samplesX - 1, 1)), 0.01f);
  float hx = Sample(x + e, z) - Sample(x - e, z);
  float hz = Sample(x, z + e) - Sample(x, z - e);
  return Normalized(Vec3(-hx, 2.f * e, -hz));
}

namespace {

float Hash(int x, int z, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(z) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float(h ^ (h >> 16)) / 4294967295.f;
}

float ValueNoise(float x, float z, uint32_t seed) {
  // floor, not a plain cast, keeps cells even below zero: -0.5 falls in cell -1 with a weight of
  // 0.5.
  int xi = int(std::floor(x)), zi = int(std::floor(z));
  float tx = x - float(xi), tz = z - float(zi);
  tx = tx * tx * (3.f - 2.f * tx);
  tz = tz * tz * (3.f - 2.f * tz);
  float a = glm::mix(Hash(xi, zi, seed), Hash(xi + 1, zi, seed), tx);
  float b = glm::mix(Hash(xi, zi + 1, seed), Hash(xi + 1, zi + 1, seed), tx);
  return glm::mix(a, b, tz);
}

}  // namespace

HeightGrid MakeRollingHills(const Vec2& size, int samples, float heightScale, float noiseScale,
                            uint32_t seed, const std::vector<TerrainFeature>& features) {
  HeightGrid g;
  samples = std::clamp(samples, 2, 1024);
  g.samplesX = g.samplesZ = samples;
  g.size = size;
  g.heights.resize(size_t(samples) * size_t(samples));
  for (int z = 0; z < samples; ++z) {
    for (int x = 0; x < samples; ++x) {
      float wx = (float(x) / float(samples - 1) - 0.5f) * size.x;
      float wz = (float(z) / float(samples - 1) - 0.5f) * size.y;
      float n = 0.f, amp = 1.f, f = noiseScale, norm = 0.f;
      for (int o = 0; o < 3; ++o) {
        n += (ValueNoise(wx * f, wz * f, seed + uint32_t(o) * 101u) - 0.5f) * amp;
        norm += amp;
        amp *= 0.45f;
        f *= 2.1f;
      }
      // Dividing by the summed amplitudes (1 + 0.45 + 0.2025) keeps the height within about plus
      // or minus heightScale.
      float h = n / norm * 2.f * heightScale;
      for (const auto& ft : features) {
        float d = glm::length(Vec2(wx, wz) - ft.center);
        // With radius 10 and rim 4, k is 1 up to 10, 0.5 at 12 and 0 from 14. Features apply in
        // order, so a later one wins where they overlap.
        float k = 1.f - glm::smoothstep(ft.radius, ft.radius + std::max(ft.rim, 0.01f), d);
        h = glm::mix(h, ft.height, k);
      }
      g.heights[size_t(z) * size_t(samples) + size_t(x)] = h;
    }
  }
  return g;
}

}  // namespace sv
