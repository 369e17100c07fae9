// The joystick-driven bear and the giant that catches a thrown rock with its
// foot, lifts it in its wind-up and throws it back on its animation's cues.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/bear_controller.h"
#include "game/enemies/giant.h"
#include "tests/game/enemies/enemy_world.h"

namespace game::test {
namespace {

using sv::Vec3;

struct StickCase {
  const char* name;
  sv::Vec2 stick;
  float yaw;  // facing while the stick is held
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// message.
void PrintTo(const StickCase& c, std::ostream* os) { *os << c.name; }

// EnemyWorld is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second ::testing::Test base.
class BearWorld : public EnemyWorld, public ::testing::WithParamInterface<StickCase> {};

TEST_P(BearWorld, GoesWhereTheStickPointsAtItsSpeedAndKeepsItsFacingWhenLetGo) {
  const StickCase& c = GetParam();
  sv::Object* bear = nullptr;
  MakeEnemyWorld(Vec3(0.f, 0.f, -30.f), [&] {
    bear = FromPrefab("bear", Vec3(0.f, 0.05f, 0.f));
    bear->GetComponent<BearController>()->joystick = stick;
  });
  auto* body = bear->GetComponent<sv::Rigidbody>();
  const float speed = bear->GetComponent<BearController>()->bearSpeed;
  Stick(c.stick);
  // 0.6 seconds to settle, turn and reach speed, so that the start does not count in the measured
  // second.
  Steps(30);
  const Vec3 start = bear->transform.position();
  Steps(50);  // one second
  const Vec3 moved = bear->transform.position() - start;
  // Over one second the distance equals the velocity, so each axis is compared with its stick
  // value times bearSpeed: the half stick must cover -0.5 times the speed on both x and z.
  EXPECT_NEAR(moved.x, c.stick.x * speed, 0.1f);
  EXPECT_NEAR(moved.z, c.stick.y * speed, 0.1f);
  EXPECT_NEAR(body->velocity().y, 0.f, 1e-3f);
  EXPECT_NEAR(std::fmod(bear->transform.eulerAngles().y - c.yaw + 360.f, 360.f), 0.f, 0.5f);
  Stick(sv::Vec2(0.f, 0.f));
  Steps(10);
  // Sampled 0.2 seconds after the release: a short slide to a stop is allowed, any later drift
  // fails.
  const Vec3 rest = bear->transform.position();
  Steps(25);
  EXPECT_LT(Flat(rest, bear->transform.position()), 1e-3f);
  EXPECT_NEAR(std::fmod(bear->transform.eulerAngles().y - c.yaw + 360.f, 360.f), 0.f, 0.5f);
}

// Yaw runs clockwise from north (+z), so equal negative x and z lie halfway between 180 and 270,
// at 225.
INSTANTIATE_TEST_SUITE_P(Sticks, BearWorld,
                         ::testing::Values(StickCase{"Up", {0.f, 1.f}, 0.f},
                                           StickCase{"Right", {1.f, 0.f}, 90.f},
                                           StickCase{"HalfDownLeft", {-0.5f, -0.5f}, 225.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyWorld, TheGiantCatchesARockWithItsFootWindsUpAndThrowsItBack) {
  sv::Object *giantObject = nullptr, *rock = nullptr;
  MakeEnemyWorld(Vec3(0.f, 0.f, -30.f), [&] {
    giantObject = FromPrefab("giant", Vec3(0.f), 180.f);
    rock = FromPrefab("throwable_rock", Vec3(0.f, 2.f, -4.f));
  });
  Giant* giant = giantObject->GetComponent<Giant>();
  auto* rockBody = rock->GetComponent<sv::Rigidbody>();
  sv::ClearLogLines();
  // The rock starts 4 units in front of the giant, so at 8 units per second it arrives in about
  // half a second, well inside the 2-second limit.
  rockBody->SetVelocity(Vec3(0.f, 2.f, 8.f));
  SecondsUntil([&] { return giant->throwingObject.get() != nullptr; }, 2.f);
  // SecondsUntil returns quietly at its limit, so the awaited state has to be asserted.
  ASSERT_EQ(giant->throwingObject.get(), rock);
  const auto& lines = sv::LogLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "hi"), 1);
  EXPECT_EQ(rock->transform.parent(), &giant->rightFoot->transform);
  // Kinematic and without a collider, the carried rock follows its parent and pushes nothing; the
  // release must undo both.
  EXPECT_TRUE(rockBody->isKinematic);
  EXPECT_FALSE(rock->GetComponent<sv::Collider>()->enabled());

  // The throw's cues: up to the hand, held there through the wind-up.
  SecondsUntil([&] { return rock->transform.parent() == &giant->rightHand->transform; }, 1.f);
  ASSERT_EQ(rock->transform.parent(), &giant->rightHand->transform);
  // Counted from the hand to the release. A timeout would also exceed 0.9, so the checks that
  // follow must show that the rock was let go.
  const float held = SecondsUntil([&] { return rock->transform.parent() == nullptr; }, 3.f);
  EXPECT_GT(held, 0.9f) << "a wind-up a player can see";
  EXPECT_EQ(giant->throwingObject.get(), nullptr);
  EXPECT_FALSE(rockBody->isKinematic);
  EXPECT_TRUE(rock->GetComponent<sv::Collider>()->enabled());
  const Vec3 from = rock->transform.position();
  // 0.3 seconds of flight, so 0.5 units north needs an average of about 1.7 units per second.
  Steps(15);
  const Vec3 flew = rock->transform.position() - from;
  // Thrown along the giant's throw direction (world north here, and up).
  EXPECT_GT(flew.z, 0.5f);
  EXPECT_GT(rockBody->velocity().z, 1.f);
  EXPECT_NEAR(flew.x, 0.f, 0.2f);
}

// The same throw as in the catching test with only the tag changed, watched for 1.5 seconds, about
// three times what the rock needs to arrive.
TEST_F(EnemyWorld, TheGiantIgnoresWhatIsNotThrowable) {
  sv::Object *giantObject = nullptr, *rock = nullptr;
  MakeEnemyWorld(Vec3(0.f, 0.f, -30.f), [&] {
    giantObject = FromPrefab("giant", Vec3(0.f), 180.f);
    rock = FromPrefab("throwable_rock", Vec3(0.f, 2.f, -4.f));
    rock->tag = "Untagged";
  });
  sv::ClearLogLines();
  rock->GetComponent<sv::Rigidbody>()->SetVelocity(Vec3(0.f, 2.f, 8.f));
  Seconds(1.5f);
  EXPECT_EQ(giantObject->GetComponent<Giant>()->throwingObject.get(), nullptr);
  EXPECT_EQ(rock->transform.parent(), nullptr);
  const auto& lines = sv::LogLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "hi"), 0);
}

}  // namespace
}  // namespace game::test
