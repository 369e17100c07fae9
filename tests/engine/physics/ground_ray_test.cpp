// The ground ray (height fields from their cells, other shapes from their
// own tree) against the plain ray over hills, on cell edges and corners,
// with rocks, animals and triggers about.
#include <algorithm>
#include <cmath>

#include "physics_fixture.h"

namespace sv::test {
namespace {

float Hills(float x, float z) {
  return 3.f * std::sin(x * 0.21f) * std::cos(z * 0.17f) + 1.2f * std::sin(x * 0.53f + z * 0.29f);
}

struct Probe {
  const char* name;
  Vec3 from;  // world x and z; y is this far above the ground under it
  Vec3 dir;
  const char* hits;  // the collider both rays must hit, "" for none
};

// The field's corner is at (-20, 0, -20) with cells of 2: grid lines at even x and z.
const Probe kProbes[] = {
    {"HillSide", {3.3f, 0.5f, -7.9f}, {0, -1, 0}, "Terrain"},
    {"TiltedOnASlope", {-11.7f, 0.5f, 5.2f}, {0.2f, -1, -0.15f}, "Terrain"},
    {"OnACellEdge", {4.f, 0.5f, 1.3f}, {0, -1, 0}, "Terrain"},
    {"OnACellCorner", {-6.f, 0.5f, 8.f}, {0, -1, 0}, "Terrain"},
    {"OnACellDiagonal", {7.f, 0.5f, -11.f}, {0, -1, 0}, "Terrain"},
    {"AcrossCellsTilted", {-2.f, 0.5f, -2.f}, {0.35f, -1, 0.3f}, "Terrain"},
    {"StartingBelowTheGround", {9.1f, -0.3f, 3.7f}, {0, -1, 0}, ""},
    {"OnARock", {12.f, 3.5f, 12.f}, {0, -1, 0}, "Rock"},
    {"ThroughAnAnimal", {-12.f, 3.5f, -12.f}, {0, -1, 0}, "Terrain"},
    {"OnABodyOfTheGroundLayer", {15.f, 3.5f, -15.f}, {0, -1, 0}, "Crate"},
    {"ThroughATrigger", {-15.f, 3.5f, 15.f}, {0, -1, 0}, "Terrain"},
    {"OffTheField", {30.f, 0.5f, 0.f}, {0, -1, 0}, ""},
};

class GroundRay : public PhysicsTest, public ::testing::WithParamInterface<Probe> {
 protected:
  TerrainCollider* terrain = nullptr;
  void SetUp() override {
    terrain = Add<TerrainCollider>(Make("Terrain", {-20, 0, -20}));
    std::vector<float> h(21 * 21);
    for (int z = 0; z <= 20; ++z) {
      for (int x = 0; x <= 20; ++x) h[z * 21 + x] = Hills(x * 2.f - 20.f, z * 2.f - 20.f);
    }
    ASSERT_TRUE(terrain->SetHeights(20, 20, 2.f, std::move(h)));
    auto onGround = [&](const char* name, float x, float z, float lift) {
      return Make(name, {x, terrain->SampleHeight(x, z) + lift, z});
    };
    Box(onGround("Rock", 12.f, 12.f, 0.5f), {2, 1, 2});
    // An animal on its own layer, a simulated crate on the ground's layer and
    // an alarm volume on it: the ground ray must treat them as the plain ray does.
    Object* animal = onGround("Animal", -12.f, -12.f, 1.f);
    animal->layer = LayerMask::NameToLayer("Prey");
    Box(animal, {1, 1, 2});
    Body(animal, true);
    Object* crate = onGround("Crate", 15.f, -15.f, 1.f);
    Box(crate, {1, 1, 1});
    Body(crate, false, false);
    Ball(onGround("Alarm", -15.f, 15.f, 1.f), 1.5f, true);
  }
};

TEST_P(GroundRay, LandsWhereThePlainRayLands) {
  const Probe& p = GetParam();
  Step();
  Vec3 from(p.from.x, terrain->SampleHeight(p.from.x, p.from.z) + p.from.y, p.from.z);
  const int ground = 1 << 0;
  RaycastHit plain, fast;
  bool a = physics->Raycast(from, p.dir, 8.f, ground, plain);
  bool b = physics->RaycastGround(from, p.dir, 8.f, ground, fast);
  ASSERT_EQ(a, b);
  EXPECT_EQ(b, *p.hits != 0);
  if (!b) return;
  EXPECT_EQ(fast.collider->name(), p.hits);
  EXPECT_EQ(fast.collider, plain.collider);
  EXPECT_LT(Distance(fast.point, plain.point), 1e-3f);
  EXPECT_LT(Distance(fast.normal, plain.normal), 1e-4f);
  EXPECT_NEAR(fast.distance, plain.distance, 1e-3f);
  if (std::string(p.hits) == "Terrain" && p.dir == Vec3(0, -1, 0)) {
    // Straight down, the hit is the field's own height there, and inside a
    // triangle (off its edges, where two normals meet) the field's normal.
    EXPECT_NEAR(fast.point.y, terrain->SampleHeight(from.x, from.z), 1e-3f);
    float u = std::fmod(from.x + 20.f, 2.f) / 2.f, v = std::fmod(from.z + 20.f, 2.f) / 2.f;
    if (std::min({u, v, 1.f - u, 1.f - v, std::fabs(1.f - u - v)}) > 1e-3f) {
      EXPECT_LT(Distance(fast.normal, terrain->SampleNormal(from.x, from.z)), 1e-3f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Probes, GroundRay, ::testing::ValuesIn(kProbes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sv::test
