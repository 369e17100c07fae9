// Ray casts (masks, triggers, distance, nearest hit, starting inside),
// sphere overlaps and closest points.
#include "physics_fixture.h"

namespace sv::test {
namespace {

// Checks the physics queries on small scenes with positions that can be worked out by hand: ray
// casts, sphere overlaps and closest points. The ray table runs one fixed line of four boxes
// through different masks, lengths and trigger settings, and compares the name of the collider
// hit. The other tests each build their own scene, and many query it before a step has run, so new
// colliders have to be visible to queries at once.
struct RayCase {
  const char* name;
  int mask;
  float maxDistance;
  QueryTriggerInteraction triggers;
  const char* expected;  // name of the collider hit, "" for a miss
};

// Along +z from the origin: a trigger at z 3, a "Prey" box at z 6, a
// "Default" wall at z 10, an "Ignore Raycast" box at z 1.
const RayCase kRays[] = {
    {"NearestSkipsTriggerAndIgnoreRaycast", LayerMask::kDefaultRaycastLayers, 100.f,
     QueryTriggerInteraction::Ignore, "Prey"},
    {"MaskLeavesOutPrey", 1, 100.f, QueryTriggerInteraction::Ignore, "Wall"},
    {"MaskOfNothing", 0, 100.f, QueryTriggerInteraction::Ignore, ""},
    {"TooShort", LayerMask::kDefaultRaycastLayers, 5.f, QueryTriggerInteraction::Ignore, ""},
    {"TriggersWhenAsked", LayerMask::kDefaultRaycastLayers, 100.f, QueryTriggerInteraction::Collide,
     "Zone"},
    {"IgnoreRaycastWhenMasked", LayerMask::kEverything, 100.f, QueryTriggerInteraction::Ignore,
     "Hidden"},
};

class RayMasks : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayMasks, HitsTheNearestAllowedCollider) {
  const RayCase& rc = GetParam();
  // The near faces lie at z 2.5 for the zone, 5.5 for the prey, 9.5 for the wall and 0.75 for the
  // hidden box. That is why a length of 5 finds nothing when triggers are ignored.
  Box(Make("Zone", {0, 0, 3}), {2, 2, 1}, true);
  Object* prey = Make("Prey", {0, 0, 6});
  Box(prey, {2, 2, 1});
  // The layer is set after the collider was added, so the query has to go by the object's present
  // layer.
  prey->layer = LayerMask::NameToLayer("Prey");
  Box(Make("Wall", {0, 0, 10}), {2, 2, 1});
  Object* hidden = Make("Hidden", {0, 0, 1});
  Box(hidden, {2, 2, 0.5f});
  hidden->layer = LayerMask::NameToLayer("Ignore Raycast");
  RaycastHit hit;
  bool got = physics->Raycast({0, 0, 0}, {0, 0, 1}, rc.maxDistance, rc.mask, hit, rc.triggers);
  EXPECT_EQ(got, rc.expected[0] != 0);
  // The hit's collider is read just when the ray reports one; a miss compares as the empty name.
  EXPECT_EQ(got ? hit.collider->name() : std::string(), rc.expected);
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RayMasks, ::testing::ValuesIn(kRays),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, RayHitGivesPointNormalAndDistanceOnEachShape) {
  Box(Make("Box", {0, 0, 5}), {2, 2, 2});                         // face at z 4
  Ball(Make("Ball", {5, 0, 5}), 1.f);                             // front at z 4
  auto* cap = Add<CapsuleCollider>(Make("Capsule", {-5, 0, 5}));  // radius .5: front at z 4.5
  cap->radius = 0.5f;
  auto* terrain = Add<TerrainCollider>(Make("Terrain", {-20, 0, -20}));
  // 40 cells a side need 41 samples a side, stored row by row along x. The heights form a single
  // plane, so the way a cell is split into triangles cannot change them. Beneath the box the
  // ground is at 2 - 5 + 1.25 = -1.75, clear of the level rays.
  std::vector<float> h(41 * 41);
  for (int z = 0; z <= 40; ++z)
    for (int x = 0; x <= 40; ++x) h[z * 41 + x] = 0.1f * x - 5.f + 0.05f * z;
  ASSERT_TRUE(terrain->SetHeights(40, 40, 1.f, h));
  struct Probe {
    Vec3 from, dir;
    const char* name;
    Vec3 point, normal;
  } probes[] = {
      {{0, 0, 0}, {0, 0, 1}, "Box", {0, 0, 4}, {0, 0, -1}},
      {{5, 0, 0}, {0, 0, 1}, "Ball", {5, 0, 4}, {0, 0, -1}},
      {{-5, 0, 0}, {0, 0, 1}, "Capsule", {-5, 0, 4.5f}, {0, 0, -1}},
  };
  for (const Probe& p : probes) {
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast(p.from, p.dir, 100.f, -1, hit)) << p.name;
    EXPECT_EQ(hit.collider->name(), p.name);
    EXPECT_NEAR(Distance(hit.point, p.point), 0.f, 1e-3f) << p.name;
    EXPECT_NEAR(Distance(hit.normal, p.normal), 0.f, 1e-3f) << p.name;
    EXPECT_NEAR(hit.distance, Distance(p.from, p.point), 1e-3f) << p.name;
  }
  // The ground ray lands where SampleHeight says.
  for (Vec3 xz : {Vec3(3.3f, 0, -7.6f), Vec3(-11.1f, 0, 2.25f), Vec3(0.5f, 0, 0.5f)}) {
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({xz.x, 50, xz.z}, {0, -1, 0}, 100.f, -1, hit));
    EXPECT_EQ(hit.collider->name(), "Terrain");
    // At x 3.3, z -7.6 the grid position is (23.3, 12.4), which gives 2.33 - 5 + 0.62 = -2.05.
    EXPECT_NEAR(hit.point.y, terrain->SampleHeight(xz.x, xz.z), 1e-3f);
    EXPECT_NEAR(Distance(hit.normal, terrain->SampleNormal(xz.x, xz.z)), 0.f, 1e-3f);
  }
}

TEST_F(PhysicsTest, RayStartingInsideAColliderPassesThroughIt) {
  Box(Make("Inside", {0, 0, 0}), {2, 2, 2});
  Box(Make("Beyond", {0, 0, 5}), {2, 2, 2});
  RaycastHit hit;
  // The box around the start must not answer at distance 0 nor with its far face at z 1; the first
  // hit is the next box's face at z 4.
  ASSERT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 1}, 100.f, -1, hit));
  EXPECT_EQ(hit.collider->name(), "Beyond");
}

TEST_F(PhysicsTest, RayFindsTheChildColliderOfABody) {
  Object* animal = Make("Animal", {0, 0, 0});
  Body(animal, true);
  Box(Make("Torso", {0, 0, 0}, animal), {1, 1, 1});
  Ball(Make("Head", {0, 0, 3}, animal), 0.5f);
  RaycastHit hit;
  ASSERT_TRUE(physics->Raycast({0, 0, 10}, {0, 0, -1}, 100.f, -1, hit));
  EXPECT_EQ(hit.collider->name(), "Head");
  // The collider sits on a child, but the hit has to name the body on the parent.
  EXPECT_EQ(hit.rigidbody(), animal->GetComponent<Rigidbody>());
  ASSERT_TRUE(physics->Raycast({0, 0, -10}, {0, 0, 1}, 100.f, -1, hit));
  EXPECT_EQ(hit.collider->name(), "Torso");
}

TEST_F(PhysicsTest, RaySeesAKinematicBodyWhereItsTransformMoved) {
  Object* k = Make("Kin", {0, 0, 5});
  Box(k, {1, 1, 1});
  Body(k, true);
  Step();
  k->transform.SetPosition({0, 0, 8});
  // This step brings the new transform into the physics world: the face is then at 8 - 0.5 = 7.5,
  // where a stale pose would give 4.5.
  Step();
  RaycastHit hit;
  ASSERT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 1}, 100.f, -1, hit));
  EXPECT_NEAR(hit.point.z, 7.5f, 1e-3f);
}

TEST_F(PhysicsTest, HitOnADestroyedColliderReadsEmpty) {
  Object* wall = Make("Wall", {0, 0, 5});
  Box(wall, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 1}, 100.f, -1, hit));
  scene.Destroy(wall);
  Step();
  // The hit was filled while the wall existed, so a caller that keeps one across steps can test it
  // before using the collider.
  EXPECT_FALSE(hit.hit());
  EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, 1}, 100.f, -1, hit));
}

TEST_F(PhysicsTest, OverlapSphereFindsWhatTouchesIt) {
  Ball(Make("Near", {1.2f, 0, 0}), 0.5f);
  Ball(Make("Far", {3, 0, 0}), 0.5f);
  Ball(Make("Zone", {0, 1, 0}), 0.5f, true);
  Object* prey = Make("Prey", {-1.2f, 0, 0});
  Box(prey, {1, 1, 1});
  prey->layer = LayerMask::NameToLayer("Prey");
  auto names = [](const std::vector<Collider*>& v) {
    std::string s;
    for (Collider* c : v) s += c->name() + " ";
    return s;
  };
  // The names are compared as one string, so the order counts too, here that of creation. Near
  // reaches in to 0.7 and Far just to 2.5. Without a trigger argument the zone is included.
  EXPECT_EQ(names(physics->OverlapSphere({0, 0, 0}, 1.f)), "Near Zone Prey ");
  EXPECT_EQ(names(physics->OverlapSphere({0, 0, 0}, 1.f, -1, QueryTriggerInteraction::Ignore)),
            "Near Prey ");
  EXPECT_EQ(names(physics->OverlapSphere({0, 0, 0}, 1.f, LayerMask::GetMask({"Prey"}))), "Prey ");
}

// The terrain's own contact code serves the step only: a sphere query must
// still see the terrain.
TEST_F(PhysicsTest, OverlapSphereFindsTheTerrainItTouches) {
  auto* terrain = Add<TerrainCollider>(Make("Terrain", {-10, 0, -10}));
  ASSERT_TRUE(terrain->SetHeights(20, 20, 1.f, std::vector<float>(21 * 21, 0.f)));
  Step();
  // The flat ground is at 0: a radius of 0.5 dips 0.1 into it from 0.4, and stays 0.1 above it
  // from 0.6.
  EXPECT_EQ(physics->OverlapSphere({0.3f, 0.4f, 0.2f}, 0.5f), std::vector<Collider*>{terrain});
  EXPECT_TRUE(physics->OverlapSphere({0.3f, 0.6f, 0.2f}, 0.5f).empty());
}

TEST_F(PhysicsTest, ClosestPointOnEachShape) {
  auto* box = Box(Make("Box", {0, 0, 0}), {2, 2, 2});
  box->transform().SetRotation(Euler(0, 45, 0));
  auto* ball = Ball(Make("Ball", {10, 0, 0}), 1.f);
  auto* cap = Add<CapsuleCollider>(Make("Capsule", {20, 0, 0}));
  cap->radius = 0.5f;
  cap->height = 3.f;
  const float r2 = std::sqrt(2.f);
  // Turned by 45 degrees, the box points an upright edge at the query, so the nearest point is at
  // √2 and not at 1.
  EXPECT_NEAR(Distance(physics->ClosestPoint(*box, {5, 0, 0}), {r2, 0, 0}), 0.f, 1e-4f);
  // A point inside the shape comes back unchanged and is not pushed out to the surface.
  EXPECT_EQ(physics->ClosestPoint(*box, {0.2f, 0.3f, 0.1f}), Vec3(0.2f, 0.3f, 0.1f));
  EXPECT_NEAR(Distance(physics->ClosestPoint(*ball, {10, 5, 0}), {10, 1, 0}), 0.f, 1e-5f);
  // The height includes the round caps, so 3 puts the tip at 1.5. The next point lies level with
  // the straight part and meets the side at 20 + 0.5.
  EXPECT_NEAR(Distance(physics->ClosestPoint(*cap, {20, 9, 0}), {20, 1.5f, 0}), 0.f, 1e-5f);
  EXPECT_NEAR(Distance(physics->ClosestPoint(*cap, {23, 0.5f, 0}), {20.5f, 0.5f, 0}), 0.f, 1e-5f);
}

}  // namespace
}  // namespace sv::test
