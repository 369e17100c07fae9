/*
 * Scatters copies by drawing seeded random points over an area, dropping those in blocked places
 * and keeping a matrix and a model index for each survivor. Placements does this work and caches
 * it until Invalidate is called or the terrain's version changes; changing a field alone does not
 * refresh it. The two result lists run in parallel, and the revision tells users of them that both
 * were rebuilt.
 */
#include "engine/render/foliage_scatter.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/render/terrain_renderer.h"

namespace sv {

void FoliageScatter::Describe(TypeBuilder<FoliageScatter>& t) {
  SV_FIELDS(t, model, models, count, area, round, seed, minScale, maxScale, even, keepOut,
            keepClear, clearance, routes, routeClearance, sink, color, shine, castShadows);
  SV_OPS(t, Invalidate);
}

std::vector<std::string> FoliageScatter::ModelNames() const {
  return models.empty() ? std::vector<std::string>{model} : models;
}

namespace {
// The clamp makes points beyond an end measure to that end: for a leg from (0, 0) to (10, 0), the
// point (13, 4) is 5 away. A leg of no length is treated as a point.
float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  float len2 = glm::dot(ab, ab);
  float t = len2 > 1e-12f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
  return glm::length(p - (a + ab * t));
}
Vec2 Flat(const Vec3& v) { return Vec2(v.x, v.z); }
}  // namespace

bool FoliageScatter::Cleared(Vec2 p) const {
  for (const Ref<Object>& ref : keepClear) {
    const Object* o = ref.get();
    if (!o) continue;
    if (glm::length(p - Flat(o->transform.position())) < clearance) return true;
    for (const Transform* c : o->transform.children()) {
      if (glm::length(p - Flat(c->position())) < clearance) return true;
    }
  }
  for (const Ref<Object>& ref : routes) {
    const Object* o = ref.get();
    if (!o) continue;
    const auto& points = o->transform.children();
    for (size_t i = 0; i < points.size(); ++i) {
      Vec2 a = Flat(points[i]->position());
      // The remainder joins the last point to the first. A single point becomes a leg to itself, a
      // plain disc.
      Vec2 b = Flat(points[(i + 1) % points.size()]->position());
      if (DistanceToSegment(p, a, b) < routeClearance) return true;
    }
  }
  return false;
}

const std::vector<Mat4>& FoliageScatter::Placements(TerrainRenderer* terrain) {
  uint64_t tv = terrain ? terrain->version() : 0;
  if (placed_ && tv == terrainVersion_) return placements_;
  placed_ = true;
  terrainVersion_ = tv;
  ++revision_;
  placements_.clear();
  placementModels_.clear();
  uint32_t s = uint32_t(seed) * 747796405u + 2891336453u;
  auto rnd = [&s] {
    s = s * 747796405u + 2891336453u;
    uint32_t w = ((s >> ((s >> 28u) + 4u)) ^ s) * 277803737u;
    return float((w >> 22u) ^ w) / 4294967295.f;
  };
  const Transform& t = transform();
  const int n = std::clamp(count, 0, 100000);
  const int kinds = int(std::max<size_t>(models.size(), 1));
  // The even spread: columns and rows near the area's proportions.
  int cols = 1, rows = 1;
  if (even && n > 0) {
    float ax = std::max(area.x, 1e-3f), az = std::max(area.y, 1e-3f);
    // 100 copies on 200 by 50 give sqrt(400) = 20 columns and 5 rows. Rows round up, so there are
    // at least as many cells as copies.
    cols = std::clamp(int(std::lround(std::sqrt(float(n) * ax / az))), 1, n);
    rows = (n + cols - 1) / cols;
  }
  // Bounded, so areas mostly kept clear end with fewer copies, not a hang.
  for (int i = 0, tries = 0; i < n && tries < n * 16; ++tries) {
    Vec3 local;
    if (even) {
      // Tries past the last cell start again at the first, so copies lost to blocked cells become
      // second copies elsewhere.
      int cell = tries % (cols * rows);
      local = Vec3(((float(cell % cols) + rnd()) / float(cols) - 0.5f) * area.x, 0.f,
                   ((float(cell / cols) + rnd()) / float(rows) - 0.5f) * area.y);
    } else {
      local = Vec3((rnd() - 0.5f) * area.x, 0.f, (rnd() - 0.5f) * area.y);
    }
    // Every draw of a try comes before the tests, so a new clearing drops copies without shifting
    // the other candidates.
    float yaw = rnd() * 360.f, sc = glm::mix(minScale, maxScale, rnd());
    // One model needs no draw, so a single-model scatter keeps its old places.
    int kind = kinds > 1 ? std::min(int(rnd() * float(kinds)), kinds - 1) : 0;
    bool blocked = round && std::pow(2.f * local.x / std::max(area.x, 1e-3f), 2.f) +
                                    std::pow(2.f * local.z / std::max(area.y, 1e-3f), 2.f) >
                                1.f;
    for (const Vec3& k : keepOut) {
      // Here k.y is the z of the disc's centre and k.z its radius.
      if (glm::length(Vec2(local.x - k.x, local.z - k.y)) < k.z) blocked = true;
    }
    Vec3 world = t.TransformPoint(local);
    if (blocked || Cleared(Flat(world))) continue;
    ++i;
    if (terrain) world.y = terrain->HeightAt(world) - sink;
    placements_.push_back(TRS(world, t.rotation() * Euler(0.f, yaw, 0.f), Vec3(sc)));
    placementModels_.push_back(kind);
  }
  return placements_;
}

}  // namespace sv
