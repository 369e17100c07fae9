// Rigid bodies: gravity, pushes in each mode, drag, frozen axes, sleep, and
// transforms and bodies staying in step both ways.
#include <cmath>

#include "engine/core/log.h"
#include "physics_fixture.h"

namespace sv::test {
namespace {

TEST_F(PhysicsTest, DynamicBodyFallsAndWritesItsTransform) {
  Object* o = Make("Rock", {0, 10, 0});
  Ball(o, 0.5f);
  auto* rb = Body(o, false);
  Step(50);  // one second
  // Semi-implicit steps: v_n = n g dt, y drops by g dt^2 n (n + 1) / 2.
  float drop = 9.81f * 0.02f * 0.02f * 50 * 51 / 2;
  // The sum gives 0.003924 * 1275 = 5.003, so y is near 4.997. The exact curve would give 5.095,
  // well outside the 0.02, so this also pins the way steps are taken.
  EXPECT_NEAR(o->transform.position().y, 10.f - drop, 0.02f);
  EXPECT_NEAR(rb->velocity().y, -9.81f, 0.05f);
}

TEST_F(PhysicsTest, BodyComesToRestOnTheGround) {
  Ground();
  Object* o = Make("Crate", {0, 3, 0});
  Box(o, {1, 1, 1});
  Body(o, false);
  // The fall of 2.5 takes about 0.71 s, 36 steps; the rest of the three seconds is for settling.
  Step(150);
  EXPECT_NEAR(o->transform.position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, ChildColliderMovesWithItsDynamicBody) {
  Object* o = Make("Cart", {0, 10, 0});
  Body(o, false);
  // The shape sits on the child and the body on the parent, which has none of its own. After 25
  // steps the body is down by 9.81 * 0.0004 * 325 = 1.28, and the ray must find the child's shape
  // there.
  Box(Make("Bed", {0, 10, 0}, o), {2, 0.2f, 1});
  Step(25);
  EXPECT_LT(o->transform.position().y, 9.f);
  RaycastHit hit;
  ASSERT_TRUE(physics->Raycast({0, 20, 0}, {0, -1, 0}, 100.f, -1, hit));
  EXPECT_EQ(hit.collider->name(), "Bed");
  EXPECT_NEAR(hit.point.y, o->transform.position().y + 0.1f, 1e-3f);
}

struct PushCase {
  const char* name;
  ForceMode mode;
  Vec3 push;
  Vec3 velocity;  // after one step, mass 2
};
// Force and Impulse are divided by the mass; Force and Acceleration are multiplied by the step of
// 0.02 s. A push of 10 on mass 2 thus gives 0.1, 0.2, 5 and 10, top to bottom.
const PushCase kPushes[] = {
    {"Force", ForceMode::Force, {10, 0, 0}, {10 / 2.f * 0.02f, 0, 0}},
    {"Acceleration", ForceMode::Acceleration, {10, 0, 0}, {10 * 0.02f, 0, 0}},
    {"Impulse", ForceMode::Impulse, {10, 0, 0}, {10 / 2.f, 0, 0}},
    {"VelocityChange", ForceMode::VelocityChange, {10, 0, 0}, {10, 0, 0}},
};

class Pushes : public PhysicsTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(Pushes, ChangeVelocityByMode) {
  const PushCase& pc = GetParam();
  Object* o = Make("Puck", {0, 0, 0});
  Ball(o, 0.5f);
  auto* rb = Body(o, false, false);
  rb->mass = 2.f;
  rb->angularDrag = 0.f;
  Step();
  rb->AddForce(pc.push, pc.mode);
  Step();
  EXPECT_NEAR(Distance(rb->velocity(), pc.velocity), 0.f, 1e-4f);
  // With no new push the velocity must hold; a Force that stayed on would have doubled it to 0.2.
  Step();
  EXPECT_NEAR(Distance(rb->velocity(), pc.velocity), 0.f, 1e-4f) << "a push lasts one step";
}

INSTANTIATE_TEST_SUITE_P(Modes, Pushes, ::testing::ValuesIn(kPushes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TorqueSpinsAndFrozenAxesStayStill) {
  Object* o = Make("Top", {0, 0, 0});
  Box(o, {1, 1, 1});
  auto* rb = Body(o, false, false);
  rb->angularDrag = 0.f;
  rb->freezeRotationY = true;
  Step();
  // The same push on both axes: y, being frozen, must take nothing from it, while x gains 1 /
  // (1/6) = 6.
  rb->AddTorque({1, 1, 0}, ForceMode::Impulse);
  Step();
  // A unit cube of mass 1 has inertia 1/6 about each axis.
  EXPECT_NEAR(rb->angularVelocity().x, 6.f, 1e-3f);
  EXPECT_NEAR(rb->angularVelocity().y, 0.f, 1e-6f);
  Step(10);
  EXPECT_NEAR(rb->angularVelocity().x, 6.f, 1e-3f);
  // VelocityChange skips the inertia, so the spin would reach 106 without the cap.
  rb->AddTorque({100, 0, 0}, ForceMode::VelocityChange);
  Step();
  EXPECT_NEAR(rb->angularVelocity().x, rb->maxAngularVelocity, 1e-3f) << "capped";
}

TEST_F(PhysicsTest, DragSlowsABody) {
  Object* o = Make("Leaf", {0, 0, 0});
  Ball(o, 0.5f);
  auto* rb = Body(o, false, false);
  rb->drag = 5.f;
  Step();
  rb->SetVelocity({10, 0, 0});
  Step(50);
  // Close to 10 e^-5 after a second.
  EXPECT_LT(rb->velocity().x, 0.15f);
  // The bounds are wide enough for either usual way of stepping drag: 10 * 0.9^50 = 0.052 and 10 /
  // 1.1^50 = 0.085.
  EXPECT_GT(rb->velocity().x, 0.03f);
}

TEST_F(PhysicsTest, SleepHoldsABodyUntilWokenOrHit) {
  Object* o = Make("Chip", {0, 5, 0});
  Box(o, {0.5f, 0.5f, 0.5f});
  auto* rb = Body(o, false);
  Step();
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  Step(20);
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_NEAR(o->transform.position().y, 5.f, 0.01f) << "asleep in the air";
  rb->WakeUp();
  Step(20);
  EXPECT_FALSE(rb->IsSleeping());
  EXPECT_LT(o->transform.position().y, 4.5f);
  // Asleep again, then hit by a falling ball.
  rb->Sleep();
  Object* ball = Make("Ball", {0, 8, 0});
  Ball(ball, 0.3f);
  Body(ball, false);
  // The ball starts some 3.3 above the sleeping box, a fall of about 41 steps, so 60 leave time
  // for the hit.
  Step(60);
  EXPECT_FALSE(rb->IsSleeping()) << "a contact wakes it";
}

TEST_F(PhysicsTest, MovingAKinematicTransformMovesTheBodyAndPushesOthers) {
  Ground();
  Object* pusher = Make("Pusher", {-3, 0.5f, 0});
  Box(pusher, {1, 1, 1});
  Body(pusher, true);
  // Moves the transform by 0.05 a step: -3 + 100 * 0.05 = 2. The body has to follow its transform,
  // the reverse of a dynamic body.
  Add<Slide>(pusher)->step = {0.05f, 0, 0};
  Object* crate = Make("Crate", {0, 0.5f, 0});
  Box(crate, {1, 1, 1});
  Body(crate, false);
  Step(100);  // the pusher reaches x = 2
  EXPECT_NEAR(pusher->transform.position().x, 2.f, 1e-3f)
      << "physics leaves a kinematic body where its transform is";
  EXPECT_GT(crate->transform.position().x, 2.4f) << "pushed ahead of it";
}

TEST_F(PhysicsTest, PlacingADynamicTransformTeleportsTheBodyKeepingItsSpeed) {
  Object* o = Make("Rock", {0, 0, 0});
  Ball(o, 0.5f);
  auto* rb = Body(o, false, false);
  Step();
  rb->SetVelocity({1, 0, 0});
  Step(10);
  o->transform.SetPosition({50, 0, 0});
  Step();
  // 50 plus one step at speed 1: the body is moved first and then stepped with the speed it had.
  EXPECT_NEAR(o->transform.position().x, 50.02f, 1e-4f);
  EXPECT_NEAR(rb->velocity().x, 1.f, 1e-5f);
  RaycastHit hit;
  EXPECT_TRUE(physics->Raycast({50, 10, 0}, {0, -1, 0}, 100.f, -1, hit));
}

TEST_F(PhysicsTest, ABodyHandedAPoseThatIsNotANumberKeepsItsLastGoodPose) {
  ClearLogLines();
  Object* o = Make("Rock", {0, 0, 0});
  Ball(o, 0.5f);
  Body(o, true, false);
  Step();
  o->transform.SetPosition({3, 1, 0});
  Step();
  for (float bad : {std::nanf(""), INFINITY}) {
    o->transform.SetPosition({bad, 1, 0});
    Step(2);
    // The bad pose is undone in the transform itself, not just kept from the body.
    EXPECT_EQ(o->transform.position(), Vec3(3, 1, 0));
  }
  RaycastHit hit;
  EXPECT_TRUE(physics->Raycast({3, 10, 0}, {0, -1, 0}, 100.f, -1, hit));
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
  int lines = 0;
  for (const auto& l : LogLines()) lines += l.find("not a finite number") != std::string::npos;
  // Two bad values over two steps each, and still one line: the report must not repeat for this
  // body.
  EXPECT_EQ(lines, 1);
}

TEST_F(PhysicsTest, MovePositionTakesEffectAtTheNextStep) {
  Object* o = Make("Gate", {0, 0, 0});
  Box(o, {1, 1, 1});
  auto* rb = Body(o, true);
  rb->MovePosition({0, 2, 0});
  EXPECT_EQ(o->transform.position(), Vec3(0, 0, 0));
  Step();
  EXPECT_EQ(o->transform.position(), Vec3(0, 2, 0));
}

TEST_F(PhysicsTest, OrderOfAddingBodyAndCollidersDoesNotMatter) {
  // Collider first, body later, on a parent; and body first on another.
  Object* a = Make("A", {0, 10, 0});
  Object* ac = Make("ACol", {0, 10, 0}, a);
  Ball(ac, 0.5f);
  // This step runs with the collider alone, so the body added afterwards must take over a shape
  // that has already been stepped without one.
  Step();
  Body(a, false);
  Object* b = Make("B", {5, 10, 0});
  Body(b, false);
  Ball(b, 0.5f);
  Step(25);
  EXPECT_NEAR(a->transform.position().y, b->transform.position().y, 0.01f);
  EXPECT_LT(a->transform.position().y, 9.f);
  // Removing the body leaves the collider standing where it is.
  scene.Destroy(a->GetComponent<Rigidbody>());
  Step();
  float y = ac->transform.position().y;
  Step(10);
  EXPECT_EQ(ac->transform.position().y, y);
  RaycastHit hit;
  ASSERT_TRUE(physics->Raycast({0, 20, 0}, {0, -1, 0}, 100.f, -1, hit));
  EXPECT_EQ(hit.collider->name(), "ACol");
}

TEST_F(PhysicsTest, ScaleChangesTheShape) {
  Object* o = Make("Lion", {0, 0, 0});
  Ball(o, 0.5f);
  Step();
  // Changed after a step has run with the old size, so the shape must follow a later change:
  // radius 0.5 * 2 = 1.
  o->transform.SetLocalScale(Vec3(2.f));
  Step();
  RaycastHit hit;
  ASSERT_TRUE(physics->Raycast({0, 0, 5}, {0, 0, -1}, 100.f, -1, hit));
  EXPECT_NEAR(hit.point.z, 1.f, 1e-3f);
}

// A uniform slope rising 0.2 per metre along x.
TerrainCollider* Slope(Object* g) {
  auto* terrain = g->AddComponent<TerrainCollider>();
  std::vector<float> h(41 * 41);
  for (int z = 0; z <= 40; ++z) {
    for (int x = 0; x <= 40; ++x) h[static_cast<size_t>(z * 41 + x)] = 0.2f * static_cast<float>(x);
  }
  // EXPECT, since gtest's ASSERT needs a function that returns void.
  EXPECT_TRUE(terrain->SetHeights(40, 40, 1.f, h));
  return terrain;
}

TEST_F(PhysicsTest, ABallRollsDownAHillAndABoxRestsOnIt) {
  auto* terrain = Slope(Make("Slope", {-20, 0, -20}));
  float slope = std::atan(0.2f);
  // A ball touching a tilted plane has its centre 0.5 away along the normal, which is 0.5 /
  // cos(slope) = 0.51 straight up.
  Object* ball = Make("Ball", {5, terrain->SampleHeight(5, 0) + 0.5f / std::cos(slope), 0});
  Ball(ball, 0.5f);
  Rigidbody* ballBody = Body(ball, false);
  Object* box = Make("Box", {-5, terrain->SampleHeight(-5, 0) + 0.5f / std::cos(slope), 0});
  // Turned by the slope's angle so that its whole bottom face lies on the ground.
  box->transform.SetRotation(glm::angleAxis(slope, Vec3(0, 0, 1)));
  Box(box, {1, 1, 1});
  Body(box, false);
  Step(10);  // settle onto the surface
  Vec3 boxAt = box->transform.position();
  float v0 = ballBody->velocity().x;
  Step(50);  // one second
  // A solid ball rolling without slipping gains 5/7 g sin(slope) each second;
  // contact points left over from earlier turns would brake it.
  float gained = v0 - ballBody->velocity().x;
  // 5/7 * 9.81 * 0.196 = 1.37. Downhill is towards -x, so velocity falls and gained is v0 minus
  // the later value.
  EXPECT_NEAR(gained, 5.f / 7.f * 9.81f * std::sin(slope), 0.12f) << "rolls freely downhill";
  EXPECT_NEAR(ball->transform.position().y - terrain->SampleHeight(ball->transform.position().x, 0),
              0.5f / std::cos(slope), 0.03f)
      << "stays on the surface";
  EXPECT_LT(Distance(box->transform.position(), boxAt), 0.01f)
      << "the box neither creeps nor sinks";
}

TEST_F(PhysicsTest, ShapesDroppedOnHillsRestOnTheSurface) {
  Object* g = Make("Hills", {-20, 0, -20});
  auto* terrain = Add<TerrainCollider>(g);
  std::vector<float> h(41 * 41);
  for (int z = 0; z <= 40; ++z) {
    for (int x = 0; x <= 40; ++x)
      h[z * 41 + x] = 2.f * std::sin(0.3f * x) * std::cos(0.25f * z) + 0.1f * x;
  }
  ASSERT_TRUE(terrain->SetHeights(40, 40, 1.f, h));
  struct Drop {
    const char* name;
    float reach;  // centre above the ground when resting, roughly
  };
  std::vector<std::pair<Object*, float>> drops;
  for (int i = 0; i < 12; ++i) {
    // A diagonal from (-12, -8) to (12.2, 6.3), inside the field, so the shapes land on different
    // slopes, each starting 3 above its own spot.
    float x = -12.f + 2.2f * static_cast<float>(i), z = -8.f + 1.3f * static_cast<float>(i);
    Object* o = Make("Drop" + std::to_string(i), {x, terrain->SampleHeight(x, z) + 3.f, z});
    o->transform.SetRotation(Euler(17.f * i, 31.f * i, 0));
    float reach = 0.f;
    switch (i % 3) {
      case 0:
        Box(o, {0.8f, 0.8f, 0.8f});
        reach = 0.4f;
        break;
      case 1:
        Ball(o, 0.4f);
        reach = 0.4f;
        break;
      default: {
        auto* c = Add<CapsuleCollider>(o);
        c->radius = 0.3f;
        c->height = 1.2f;
        // This branch sees i = 2, 5, 8 and 11, so the direction alternates between 2 and 0.
        c->direction = i % 2 == 0 ? 2 : 0;
        reach = 0.3f;
      }
    }
    auto* rb = Body(o, false);
    rb->angularDrag = 2.f;  // grass: round things come to rest
    drops.emplace_back(o, reach);
  }
  Step(250);
  for (auto [o, reach] : drops) {
    Vec3 p = o->transform.position();
    float ground = terrain->SampleHeight(p.x, p.z);
    // Both limits are loose, since a shape on a slope, or a box on its edge, has its centre higher
    // than reach: for a box, 0.2 to 1.2 passes.
    EXPECT_GT(p.y - ground, reach * 0.5f) << o->name << " sank into the hill";
    EXPECT_LT(p.y - ground, reach * 2.5f + 0.2f) << o->name << " floats";
  }
}

TEST_F(PhysicsTest, BoxAcrossARidgeRestsOnTheRidge) {
  Object* g = Make("Ridge", {-5, 0, -5});
  auto* terrain = Add<TerrainCollider>(g);
  std::vector<float> h(11 * 11);
  for (int z = 0; z <= 10; ++z) {
    for (int x = 0; x <= 10; ++x)
      h[z * 11 + x] = x == 5 ? 1.f : 0.f;  // a sharp ridge along z at x = 0
  }
  ASSERT_TRUE(terrain->SetHeights(10, 10, 1.f, h));
  Object* plank = Make("Plank", {0, 2, 0});
  // The plank overhangs the ridge by 1.5 on both sides, so no corner of the box touches the
  // ground; support has to come from the field's vertices against its face. It rests at 1 + 0.1.
  Box(plank, {3, 0.2f, 1});
  auto* rb = Body(plank, false);
  rb->freezeRotationZ = true;  // balanced on the ridge
  Step(150);
  EXPECT_NEAR(plank->transform.position().y, 1.1f, 0.06f) << "held up by the ridge's vertices";
}

}  // namespace
}  // namespace sv::test
