// The ground: height grids, the generated savanna, the physics field handed
// over in world space, the mesh's colours and the scattered grass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/scene.h"
#include "engine/render/foliage_scatter.h"
#include "engine/render/terrain_mesh.h"
#include "engine/render/terrain_renderer.h"

namespace sv {
namespace {

// Samples lie 2 units apart with x running fastest, so a height is heights[z * 3 + x]. The grid is
// centred on the origin: x = -2, 0, 2 gives 0, 1, 2, or (x + 2) / 2 in between.
HeightGrid Ramp() {
  // 3 x 3 samples over 4 x 4 units: height = x sample index.
  HeightGrid g;
  g.samplesX = g.samplesZ = 3;
  g.size = Vec2(4.f);
  g.heights = {0, 1, 2, 0, 1, 2, 0, 1, 2};
  return g;
}

// At x = 1 the point is halfway between the samples 1 and 2, hence 1.5. Points off the grid take
// the nearest edge: x = 9 reads 2 and x = -9 reads 0.
TEST(HeightGrid, SamplesBilinearlyAndClampsAtTheEdges) {
  HeightGrid g = Ramp();
  struct Case {
    float x, z, h;
  } cases[] = {{-2.f, -2.f, 0.f}, {0.f, 0.f, 1.f}, {1.f, 0.5f, 1.5f},
               {2.f, 2.f, 2.f},   {9.f, 0.f, 2.f}, {-9.f, 3.f, 0.f}};
  for (const auto& c : cases) EXPECT_NEAR(g.Sample(c.x, c.z), c.h, 1e-5f) << c.x << "," << c.z;
  Vec3 n = g.NormalAt(0.f, 0.f);
  // The ground rises towards +x, so its normal leans towards -x.
  EXPECT_LT(n.x, 0.f) << "faces down the slope";
  // A grid without samples answers 0 instead of reading its empty height list.
  HeightGrid bad;
  EXPECT_FALSE(bad.valid());
  EXPECT_EQ(bad.Sample(0.f, 0.f), 0.f);
}

TEST(RollingHills, FeaturesCarveTheirHeightAndTheSeedRepeats) {
  std::vector<TerrainFeature> lake = {{Vec2(10.f, 0.f), 6.f, -2.f, 3.f}};
  // 61 samples over 60 units put one on each whole unit. The feature's centre (10, 0) is therefore
  // sample x = 40, z = 30, and the check for -2 below meets no interpolation between neighbours.
  HeightGrid a = MakeRollingHills(Vec2(60.f), 61, 1.5f, 0.05f, 3u, lake);
  HeightGrid b = MakeRollingHills(Vec2(60.f), 61, 1.5f, 0.05f, 3u, lake);
  // The heights are compared exactly, with no tolerance: the same arguments must give the same
  // floats.
  EXPECT_EQ(a.heights, b.heights);
  EXPECT_NEAR(a.Sample(10.f, 0.f), -2.f, 1e-4f);
  HeightGrid c = MakeRollingHills(Vec2(60.f), 61, 1.5f, 0.05f, 4u, lake);
  EXPECT_NE(a.heights, c.heights);
}

TEST(TerrainRenderer, HeightAtFollowsTheObjectOrTheWorldPlacedField) {
  Scene scene;
  Object* o = scene.CreateObject("Terrain");
  o->transform.SetPosition(Vec3(100.f, 5.f, 0.f));
  auto* t = o->AddComponent<TerrainRenderer>();
  t->SetHeights(Ramp());
  // In the object's own space the point is at x = 0, where the ramp is 1 high. The object's y of 5
  // is added, which makes 6.
  EXPECT_NEAR(t->HeightAt(Vec3(100.f, 0.f, 0.f)), 6.f, 1e-4f);
  uint64_t v = t->version();
  // A physics field lies in world space whatever its object's transform.
  t->SetWorldHeights(Ramp(), Vec3(2.f, 0.f, 2.f));
  EXPECT_GT(t->version(), v);
  // The field's centre is now (2, 0, 2), so x = 4 is its right edge with height 2, and x = 0 in
  // the next check is its left edge with height 0. The object's position of (100, 5, 0) must not
  // enter into either.
  EXPECT_NEAR(t->HeightAt(Vec3(4.f, 0.f, 2.f)), 2.f, 1e-4f);
  EXPECT_NEAR(t->HeightAt(Vec3(0.f, 0.f, 0.f)), 0.f, 1e-4f);
}

TEST(TerrainMesh, ColoursByHeightAndSlope) {
  HeightGrid g;
  g.samplesX = g.samplesZ = 9;
  g.size = Vec2(16.f);
  g.heights.assign(81, 0.f);
  // Columns 0 to 2 are -1 high, 3 to 5 are 0.2 and 6 to 8 are 4. With 2 units between columns,
  // starting at x = -8, the cliff lies between x = 2 and x = 4 and rises 3.8 over those 2 units.
  for (int x = 0; x < 9; ++x) {
    for (int z = 0; z < 9; ++z) {
      // Low shore at the left, a high plateau at the right, a cliff between.
      g.heights[size_t(z * 9 + x)] = x < 3 ? -1.f : (x < 5 ? 0.2f : (x < 6 ? 0.2f : 4.f));
    }
  }
  // Pure colours let a single channel tell the zones apart: red for low, green for middle, blue
  // for high, and yellow, which is red and green together, for steep. The limits -0.4 and 2 fall
  // between the three heights used above.
  TerrainRenderer::Look look{Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1),
                             Vec3(1, 1, 0), -0.4f,         2.f};
  MeshData m = BuildTerrainMesh(g, look);
  EXPECT_EQ(m.triangleCount(), size_t(2 * 8 * 8));
  // 81 grid points could not give each of the 128 triangles a last vertex of its own, while 162
  // vertices can.
  EXPECT_EQ(m.vertices.size(), size_t(2 * 9 * 9)) << "two vertices a grid point";
  // Every face ends on its own vertex, so no two faces share a look.
  std::set<uint32_t> lasts;
  // Starting at 2 and stepping by 3 visits the last corner of each triangle. A corner used twice
  // would make the set smaller than the triangle count.
  for (size_t i = 2; i < m.indices.size(); i += 3) lasts.insert(m.indices[i]);
  EXPECT_EQ(lasts.size(), m.triangleCount());
  // Samples sit 2 units apart: each facet's centre lies a third of a cell in.
  auto colorNear = [&](float x) {
    // The cell from -8 to -6 has its two centres at -7.33 and -6.67. They are 0.67 apart, so the
    // window of 0.4 matches only the one asked for.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      Vec3 c = (m.vertices[m.indices[i]].position + m.vertices[m.indices[i + 1]].position +
                m.vertices[m.indices[i + 2]].position) /
               3.f;
      // Drawn flat, a face's look rides on its last vertex.
      if (std::fabs(c.x - x) < 0.4f && std::fabs(c.z) < 2.f) {
        return UnpackColor(m.vertices[m.indices[i + 2]].color);
      }
    }
    // No triangle matched. Negative channels fail the checks below, so a miss cannot pass for a
    // colour.
    return Vec4(-1.f);
  };
  EXPECT_GT(colorNear(-6.67f).r, 0.8f) << "shore is sand";
  EXPECT_GT(colorNear(0.67f).g, 0.8f) << "flat middle is grass";
  EXPECT_GT(colorNear(6.67f).b, 0.8f) << "plateau is dry grass";
  Vec4 cliff = colorNear(2.67f);
  EXPECT_GT(cliff.r, 0.8f);
  EXPECT_GT(cliff.g, 0.8f) << "steep faces are bare earth";
  for (const Vertex& v : m.vertices) EXPECT_GE(v.normal.y, 0.f);
}

TEST(FoliageScatter, PlacesTheCountOnTheGroundOutsideKeepOuts) {
  Scene scene;
  Object* ground = scene.CreateObject("Ground");
  auto* t = ground->AddComponent<TerrainRenderer>();
  t->SetHeights(Ramp());
  t->size = Vec2(4.f);
  Object* o = scene.CreateObject("Grass");
  auto* f = o->AddComponent<FoliageScatter>();
  f->count = 200;
  f->area = Vec2(4.f);
  // A keep-out is x, z and a radius. This circle covers about a fifth of the 4 x 4 area, yet the
  // full 200 copies are expected, so a refused spot must not cost a copy.
  f->keepOut.push_back(Vec3(0.f, 0.f, 1.f));
  const auto& p = f->Placements(t);
  ASSERT_EQ(p.size(), 200u);
  for (const Mat4& m : p) {
    // The fourth column of a glm matrix is its translation.
    Vec3 pos(m[3]);
    EXPECT_GE(glm::length(Vec2(pos.x, pos.z)), 1.f);
    EXPECT_NEAR(pos.y, t->HeightAt(pos), 1e-4f);
  }
  uint64_t rev = f->revision();
  // A copy is kept because p may be the component's own list, and comparing that with itself would
  // prove nothing.
  std::vector<Mat4> first = p;
  EXPECT_EQ(f->Placements(t), first) << "placed once";
  EXPECT_EQ(f->revision(), rev);
  t->MarkChanged();  // new ground heights: placed again
  f->Placements(t);
  EXPECT_GT(f->revision(), rev);
}

// Props scattered over a field with a station and a route to keep clear.
struct ScatterWorld {
  Scene scene;
  TerrainRenderer* ground = nullptr;
  Object* station = nullptr;
  Object* route = nullptr;
  FoliageScatter* props = nullptr;
  ScatterWorld() {
    Object* g = scene.CreateObject("Ground");
    ground = g->AddComponent<TerrainRenderer>();
    // One sample a unit, with x and z running from -20 to 20 and heights from -5 to 5. The loop
    // over z is the outer one because the grid stores its heights row by row.
    HeightGrid hills;  // a slope: height = x / 4 over 40 x 40 units
    hills.samplesX = hills.samplesZ = 41;
    hills.size = Vec2(40.f);
    for (int z = 0; z <= 40; ++z) {
      for (int x = 0; x <= 40; ++x) hills.heights.push_back(float(x - 20) / 4.f);
    }
    ground->SetHeights(hills);
    ground->size = Vec2(40.f);
    station = scene.CreateObject("Station");
    station->transform.SetPosition(Vec3(5.f, 0.f, 5.f));
    route = scene.CreateObject("Route");
    // The route's points are its child objects, in the order they are created here.
    for (Vec3 p : {Vec3(-15.f, 0.f, -10.f), Vec3(10.f, 0.f, -10.f), Vec3(-15.f, 0.f, 0.f)}) {
      scene.CreateObject("Point", route)->transform.SetPosition(p);
    }
    Object* o = scene.CreateObject("Props");
    // The scatter area is centred on this object, so 36 units reach from x = -17 to 19, still
    // within the 40-unit field.
    o->transform.SetPosition(Vec3(1.f, 0.f, 0.f));
    props = o->AddComponent<FoliageScatter>();
    props->models = {"acacia", "acacia", "bush"};
    props->count = 150;
    props->area = Vec2(36.f);
    props->seed = 7;
    props->sink = 0.05f;
    props->keepClear = {Ref<Object>(station)};
    props->clearance = 6.f;
    props->routes = {Ref<Object>(route)};
    props->routeClearance = 2.f;
  }
};

// Distance from p to the stretch between a and b. The clamp holds the foot of the perpendicular
// between the ends: from (-15, -10) to (10, -10), a point at (12, -10) gives t = 27 / 25, cut to
// 1, and a distance of 2. The ends must differ, or the division is by zero.
float ToSegment(Vec2 p, Vec2 a, Vec2 b) {
  float t = std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.f, 1.f);
  return glm::length(p - (a + (b - a) * t));
}

TEST(FoliageScatter, PropsSitOnTheGroundClearOfSitesAndRoutes) {
  ScatterWorld w;
  const std::vector<Mat4> p = w.props->Placements(w.ground);
  const std::vector<int> kinds = w.props->PlacementModels();
  ASSERT_EQ(p.size(), 150u);
  ASSERT_EQ(kinds.size(), p.size());
  int bushes = 0;
  // The first point is repeated at the end, because the route is a closed loop and the way back
  // must be kept clear too.
  const Vec2 legs[] = {{-15.f, -10.f}, {10.f, -10.f}, {-15.f, 0.f}, {-15.f, -10.f}};
  for (size_t i = 0; i < p.size(); ++i) {
    Vec3 pos(p[i][3]);
    Vec2 flat(pos.x, pos.z);
    EXPECT_LE(std::fabs(pos.x - 1.f), 18.f);
    EXPECT_LE(std::fabs(pos.z), 18.f);
    EXPECT_NEAR(pos.y, w.ground->HeightAt(pos) - 0.05f, 1e-4f) << "on the ground, sunk a little";
    EXPECT_GE(glm::length(flat - Vec2(5.f, 5.f)), 6.f) << "the station's site";
    for (int leg = 0; leg < 3; ++leg) {
      EXPECT_GE(ToSegment(flat, legs[leg], legs[leg + 1]), 2.f) << "route leg " << leg;
    }
    // Each kind is an index into the models list, where 2 is the bush. One name in three makes
    // about 50 of 150, and the bounds allow half as many again or half as few.
    bushes += kinds[i] == 2;
  }
  // A name listed once in three comes about a third of the time.
  EXPECT_GT(bushes, 25);
  EXPECT_LT(bushes, 75);

  // The same seed places the same copies, in another scene as well.
  ScatterWorld again;
  EXPECT_EQ(again.props->Placements(again.ground), p);
  EXPECT_EQ(again.props->PlacementModels(), kinds);
  again.props->seed = 8;
  // Invalidate makes the next call scatter afresh with the new seed rather than hand back the
  // earlier copies.
  again.props->Invalidate();
  EXPECT_NE(again.props->Placements(again.ground), p);
}

TEST(FoliageScatter, EvenSpreadFillsALineAndRoundKeepsToTheEllipse) {
  ScatterWorld w;
  // The strip runs from x = 0 to 2, which is partly within 6 units of the station and is crossed
  // by the route. Either would leave gaps that have nothing to do with the even spread.
  w.props->keepClear.clear();
  w.props->routes.clear();
  w.props->even = true;
  w.props->count = 20;
  w.props->area = Vec2(2.f, 40.f);
  std::vector<float> zs;
  for (const Mat4& m : w.props->Placements(w.ground)) zs.push_back(m[3].z);
  ASSERT_EQ(zs.size(), 20u);
  std::sort(zs.begin(), zs.end());
  // 20 copies over 40 units stand 2 apart on average, so the limit is twice the even step.
  for (size_t i = 1; i < zs.size(); ++i) EXPECT_LT(zs[i] - zs[i - 1], 4.f) << "no gap in the row";

  w.props->even = false;
  w.props->round = true;
  w.props->area = Vec2(20.f, 10.f);
  w.props->keepOut = {Vec3(0.f, 0.f, 3.f)};  // a ring, as reeds round a lake
  w.props->Invalidate();
  const auto& ring = w.props->Placements(w.ground);
  ASSERT_EQ(ring.size(), 20u);
  for (const Mat4& m : ring) {
    // Area and keep-out are both measured from the object, which stands at x = 1. The area of 20 x
    // 10 gives the ellipse half axes of 10 and 5.
    float x = m[3].x - 1.f, z = m[3].z;
    EXPECT_LE(std::pow(x / 10.f, 2.f) + std::pow(z / 5.f, 2.f), 1.f + 1e-4f);
    EXPECT_GE(std::hypot(x, z), 3.f);
  }
}

TEST(FoliageScatter, AreaAllKeptClearEndsWithFewerCopies) {
  ScatterWorld w;
  // The farthest corner of the area is about 32 units from the station, so no spot is allowed. The
  // scatter has to give up and return an empty list instead of trying for ever.
  w.props->clearance = 100.f;
  EXPECT_TRUE(w.props->Placements(w.ground).empty());
}

TEST(WaterMesh, RunsFromTheCentreToTheRim) {
  for (bool disc : {true, false}) {
    MeshData m = BuildWaterMesh(disc);
    // The bounds start the wrong way round, so a mesh without vertices fails the checks below. The
    // bone field of a water vertex carries a value from 0 to 1, and positions stay within half a
    // unit of the centre.
    float lo = 1.f, hi = 0.f;
    for (const Vertex& v : m.vertices) {
      lo = std::min(lo, v.bone);
      hi = std::max(hi, v.bone);
      EXPECT_LE(std::max(std::fabs(v.position.x), std::fabs(v.position.z)), 0.5f + 1e-5f);
    }
    EXPECT_NEAR(lo, 0.f, 1e-5f);
    EXPECT_NEAR(hi, 1.f, 1e-5f);
  }
}

}  // namespace
}  // namespace sv
