// Rigid bodies: gravity, pushes in each mode, drag, frozen axes, sleep, and
// transforms and bodies staying in step both ways.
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
  EXPECT_NEAR(o->transform.position().y, 10.f - drop, 0.02f);
  EXPECT_NEAR(rb->velocity().y, -9.81f, 0.05f);
}

TEST_F(PhysicsTest, BodyComesToRestOnTheGround) {
  Ground();
  Object* o = Make("Crate", {0, 3, 0});
  Box(o, {1, 1, 1});
  Body(o, false);
  Step(150);
  EXPECT_NEAR(o->transform.position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, ChildColliderMovesWithItsDynamicBody) {
  Object* o = Make("Cart", {0, 10, 0});
  Body(o, false);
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
  rb->AddTorque({1, 1, 0}, ForceMode::Impulse);
  Step();
  // A unit cube of mass 1 has inertia 1/6 about each axis.
  EXPECT_NEAR(rb->angularVelocity().x, 6.f, 1e-3f);
  EXPECT_NEAR(rb->angularVelocity().y, 0.f, 1e-6f);
  Step(10);
  EXPECT_NEAR(rb->angularVelocity().x, 6.f, 1e-3f);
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
  Step(60);
  EXPECT_FALSE(rb->IsSleeping()) << "a contact wakes it";
}

TEST_F(PhysicsTest, MovingAKinematicTransformMovesTheBodyAndPushesOthers) {
  Ground();
  Object* pusher = Make("Pusher", {-3, 0.5f, 0});
  Box(pusher, {1, 1, 1});
  Body(pusher, true);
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
  EXPECT_NEAR(o->transform.position().x, 50.02f, 1e-4f);
  EXPECT_NEAR(rb->velocity().x, 1.f, 1e-5f);
  RaycastHit hit;
  EXPECT_TRUE(physics->Raycast({50, 10, 0}, {0, -1, 0}, 100.f, -1, hit));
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
  o->transform.SetLocalScale(Vec3(2.f));
  Step();
  RaycastHit hit;
  ASSERT_TRUE(physics->Raycast({0, 0, 5}, {0, 0, -1}, 100.f, -1, hit));
  EXPECT_NEAR(hit.point.z, 1.f, 1e-3f);
}

}  // namespace
}  // namespace sv::test
