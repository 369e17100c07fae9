// The shared ground fitting as the lion uses it: standing and walking on
// slopes, climbing a step, walking off a ledge and landing, falling into
// nothing, and turning in the air.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/game/avatar/lion_world.h"

namespace game::test {
namespace {

using sv::Vec3;

// Steps the lion world over ground made of boxes and height fields, and compares the lion's
// height, tilt, speed and turning with values worked out from the geometry or by integrating the
// fall. The ground goes into the template scene first; MakeWorld then places the lion, applies the
// tuning and wakes everything, so it has to come after the ground. From there Stick sets the input
// and Steps advances time in frames of 0.02 s, so 100 steps are 2 s.
constexpr float kYOffset = 0.5f;

WorldOptions Lifted() {
  WorldOptions o;
  // MakeWorld runs tune before it adopts the template, so the offset is set before the lion's
  // Awake.
  o.tune = [](PlayerController& p) { p.YOffset = kYOffset; };
  return o;
}

// --- slopes ------------------------------------------------------------------

struct SlopeCase {
  const char* name;
  float degrees;  // the ground rises along +z
  float yOffset;
};
// GoogleTest finds PrintTo by argument lookup and prints the case's name where it would otherwise
// dump the struct's bytes.
void PrintTo(const SlopeCase& c, std::ostream* os) { *os << c.name; }

class GroundFittingOnSlope : public LionWorld, public ::testing::WithParamInterface<SlopeCase> {
 protected:
  float Rise() const { return std::tan(GetParam().degrees * sv::kDeg2Rad); }
  // The height field's corner lies at z = -20 and its callback counts z from that corner, hence
  // the 20 added to a world z. At 30 degrees Rise is about 0.577, which puts the ground under z =
  // 0 at about 11.55.
  float GroundAt(float z) const { return (z + 20.f) * Rise(); }
  void MakeSlope() {
    float rise = Rise();
    Terrain(Vec3(-20.f, 0.f, -20.f), 40, [rise](float, float z) { return z * rise; });
  }
  // A surface y = z * rise has the unscaled normal (0, 1, -rise): it leans towards -z because the
  // ground climbs along +z.
  Vec3 Normal() const { return sv::Normalized(Vec3(0.f, 1.f, -Rise())); }
};

TEST_P(GroundFittingOnSlope, AStandingLionTiltsWithTheGroundAndStaysWhereItIs) {
  MakeSlope();
  WorldOptions o;
  float yOffset = GetParam().yOffset;
  o.tune = [yOffset](PlayerController& p) { p.YOffset = yOffset; };
  // Starts a full unit above the ground whatever the offset is, so the final height has to come
  // from the fitting and not from the placement.
  MakeWorld(Vec3(0.f, GroundAt(0.f) + 1.f, 0.f), o);
  Steps(100);  // settles the tilt
  Vec3 settled = player->transform.position();
  Steps(100);
  Vec3 p = player->transform.position();
  EXPECT_LT(sv::Angle(player->transform.up(), Normal()), 0.5f);
  EXPECT_NEAR(p.y, GroundAt(p.z) + yOffset, 0.02f);
  // Fitting alone must not carry the lion anywhere.
  EXPECT_LT(sv::Distance(p, settled), 0.01f);
  // The distance check covers just the second 100 steps; this one also catches a slide during the
  // first 100, while the tilt was settling.
  EXPECT_NEAR(p.z, 0.f, 0.05f);
  EXPECT_TRUE(lion->fittingEnabled);
  EXPECT_FALSE(lion->inAir);
}

TEST_P(GroundFittingOnSlope, AWalkingLionKeepsItsHeightAboveTheGroundUpAndDown) {
  MakeSlope();
  WorldOptions o;
  float yOffset = GetParam().yOffset;
  o.tune = [yOffset](PlayerController& p) { p.YOffset = yOffset; };
  MakeWorld(Vec3(0.f, GroundAt(0.f) + yOffset, 0.f), o);
  // The camera's yaw is 0 by default, so stick +1 walks along +z, uphill, and -1 comes back down
  // the same slope.
  for (float direction : {1.f, -1.f}) {
    Stick(sv::Vec2(0.f, direction));
    float z0 = player->transform.position().z;
    for (int i = 0; i < 100; ++i) {
      Steps(1);
      Vec3 p = player->transform.position();
      // Leaves out the first 21 steps of a pass, about 0.4 s, in which the lion is still getting
      // under way.
      if (i > 20) {
        ASSERT_NEAR(p.y, GroundAt(p.z) + yOffset, 0.05f) << "step " << i;
      }
    }
    // Multiplying by the direction makes progress positive both ways. It also keeps the height
    // check honest, since a lion that never moved would pass that one.
    float walked = (player->transform.position().z - z0) * direction;
    EXPECT_GT(walked, 4.f);
    EXPECT_FALSE(lion->inAir);
    Stick(sv::Vec2(0.f, -direction));
    Steps(60);  // turn round
  }
}

INSTANTIATE_TEST_SUITE_P(Slopes, GroundFittingOnSlope,
                         ::testing::Values(SlopeCase{"Gentle", 10.f, kYOffset},
                                           SlopeCase{"Steep", 30.f, kYOffset},
                                           SlopeCase{"SteepFeetAtPivot", 30.f, 0.f}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the look-ahead ray ------------------------------------------------------

struct LookAheadCase {
  const char* name;
  float lookAhead;
  float tiltDegrees;  // of a lion standing at the foot of a 20 degree ramp
};
void PrintTo(const LookAheadCase& c, std::ostream* os) { *os << c.name; }

class GroundFittingLookAhead : public LionWorld,
                               public ::testing::WithParamInterface<LookAheadCase> {};

TEST_P(GroundFittingLookAhead, BlendsInTheGroundAheadOfTheLion) {
  const float rise = std::tan(20.f * sv::kDeg2Rad);
  // Flat up to z = 0, then the ramp.
  Terrain(Vec3(-20.f, 0.f, -20.f), 40,
          [rise](float, float z) { return std::max(0.f, z - 20.f) * rise; });
  WorldOptions o;
  float lookAhead = GetParam().lookAhead;
  o.tune = [lookAhead](PlayerController& p) { p.LookAheadRaycast = lookAhead; };
  MakeWorld(Vec3(0.f, 0.f, -1.f), o);
  Steps(150);
  float tilt = sv::Angle(player->transform.up(), sv::vec3::up);
  EXPECT_NEAR(tilt, GetParam().tiltDegrees, 0.5f);
  EXPECT_NEAR(player->transform.position().z, -1.f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(LookAhead, GroundFittingLookAhead,
                         ::testing::Values(LookAheadCase{"Off", 0.f, 0.f},
                                           LookAheadCase{"OntoTheRamp", 2.f, 10.f},
                                           LookAheadCase{"ShortOfTheRamp", 0.5f, 0.f}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- steps and ledges --------------------------------------------------------

class GroundFitting : public LionWorld {};

TEST_F(GroundFitting, ALowStepIsClimbedWithoutFalling) {
  Box(Vec3(0.f, -0.5f, 0.f), Vec3(40.f, 1.f, 40.f));  // top at 0
  Box(Vec3(0.f, 0.15f, 8.f), Vec3(40.f, 0.3f, 6.f));  // a step 0.3 high from z = 5 to 11
  MakeWorld(Vec3(0.f, kYOffset, 0.f), Lifted());
  Stick(sv::Vec2(0.f, 1.f));
  // Going on to z = 7 leaves two units past the edge for the height to settle. Before the step the
  // lion would rest at 0.5, so the 0.8 expected next also shows that it got up.
  StepsUntil([&] { return player->transform.position().z > 7.f; }, 200);
  EXPECT_NEAR(player->transform.position().y, 0.3f + kYOffset, 1e-3f);
  EXPECT_FALSE(lion->inAir);
  EXPECT_TRUE(lion->fittingEnabled);
}

TEST_F(GroundFitting, ALionWalksOffALedgeFallsLandsAndWalksOn) {
  Box(Vec3(0.f, -0.5f, 0.f), Vec3(40.f, 1.f, 40.f));  // ground, top at 0
  // A platform too high for the ground ray to see past its edge: top at 8, edge at z = 0.
  Box(Vec3(0.f, 4.f, -5.f), Vec3(10.f, 8.f, 10.f));
  MakeWorld(Vec3(0.f, 8.f + kYOffset, -3.f), Lifted());
  Stick(sv::Vec2(0.f, 1.f));

  int steps = StepsUntil([&] { return lion->inAir; }, 200);
  ASSERT_LT(steps, 200) << "never left the platform";
  EXPECT_FLOAT_EQ(lion->YVelocity, -1.f);
  // Leaving the edge must not throw the lion upwards.
  EXPECT_LE(player->transform.position().y, 8.f + kYOffset + 1e-4f);
  float speedAtEdge = lion->currentSpeed;

  float lastY = player->transform.position().y;
  float lastV = lion->YVelocity;
  while (lion->inAir) {
    Steps(1);
    // The count carries on from the walk to the edge, so walk and fall share one limit of 400
    // steps, or 8 s.
    ASSERT_LT(++steps, 400) << "never landed";
    // The landing step is left out of the checks below, which hold for free fall alone.
    if (!lion->inAir) break;
    // Gravity 15 over 0.02 s takes 0.3 off the speed per step: -1, -1.3, -1.6 and so on.
    EXPECT_NEAR(lion->YVelocity, lastV - 15.f * kStep, 1e-4f);
    EXPECT_LT(player->transform.position().y, lastY);
    EXPECT_GE(lion->currentSpeed, speedAtEdge - 1e-3f);  // keeps going forward
    lastV = lion->YVelocity;
    lastY = player->transform.position().y;
  }
  EXPECT_TRUE(lion->fittingEnabled);
  float zAtLanding = player->transform.position().z;
  // The stick is still pushed forward, so this second also gives the distance that the walking
  // check after it needs.
  Steps(50);  // the height settles back to the resting offset
  EXPECT_NEAR(player->transform.position().y, kYOffset, 1e-3f);
  EXPECT_FLOAT_EQ(lion->YOffset, lion->initialYOffset);
  EXPECT_GT(player->transform.position().z, zAtLanding + 2.f);
  EXPECT_FALSE(lion->inAir);
}

TEST_F(GroundFitting, WithoutGroundTheLionFallsFromMinusOneWithGravityFifteen) {
  MakeWorld(Vec3(0.f, 10.f, 0.f));
  Steps(1);
  ASSERT_TRUE(lion->inAir);
  EXPECT_FALSE(lion->fittingEnabled);
  EXPECT_FLOAT_EQ(lion->YVelocity, -1.f);
  float expectedV = -1.f;
  // Read after the first step, so the sum starts from wherever that step left the lion.
  float expectedY = player->transform.position().y;
  for (int i = 0; i < 30; ++i) {
    // The speed is lowered first, so the height sum adds the 0.3 back to get the earlier speed.
    // The first pass has expectedV = -1.3 but moves the height by -1 * 0.02 = -0.02; the second
    // moves it by -1.3 * 0.02 = -0.026.
    expectedV -= 15.f * kStep;
    Steps(1);
    EXPECT_NEAR(lion->YVelocity, expectedV, 1e-4f);
    // The height follows the speed of the step before.
    expectedY += (expectedV + 15.f * kStep) * kStep;
    EXPECT_NEAR(player->transform.position().y, expectedY, 1e-3f) << "step " << i;
  }
}

struct TurnCase {
  const char* name;
  bool airborne;
  float factor;  // share of the normal turning rate
};
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class GroundFittingTurn : public LionWorld, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(GroundFittingTurn, TurnsAtItsShareOfTheNormalRate) {
  if (!GetParam().airborne) Box(Vec3(0.f, -0.5f, 0.f), Vec3(40.f, 1.f, 40.f));
  MakeWorld(Vec3(0.f, GetParam().airborne ? 50.f : 0.f, 0.f));
  Steps(2);
  ASSERT_EQ(lion->inAir, GetParam().airborne);
  Stick(sv::Vec2(1.f, 0.f));  // right: yaw 90
  float before = lion->RotationYAxis;
  Steps(1);
  // One step closes a fraction of the angle still left to 90, so the start angle must be read
  // before the step. In the air that fraction is 0.15 of the one on the ground.
  float expected =
      sv::LerpAngle(before, 90.f, kStep * lion->RotateToTargetSpeed * GetParam().factor);
  EXPECT_NEAR(lion->RotationYAxis, expected, 1e-3f);
  if (GetParam().airborne) {
    EXPECT_NEAR(Yaw(), expected, 1e-2f);  // applied at once in the air
  }
}

INSTANTIATE_TEST_SUITE_P(Turning, GroundFittingTurn,
                         ::testing::Values(TurnCase{"OnTheGround", false, 1.f},
                                           TurnCase{"WhileFalling", true, 0.15f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroundFitting, OnlyTheGroundLayersCarryTheLion) {
  Box(Vec3(0.f, -0.5f, 0.f), Vec3(40.f, 1.f, 40.f));            // ground on layer 0
  Box(Vec3(0.f, 1.f, 0.f), Vec3(4.f, 0.2f, 4.f), /*layer=*/8);  // a shelf on another layer
  MakeWorld(Vec3(0.f, 2.f, 0.f));
  // Free fall from -1 would cover only about 0.16 in five steps, so reaching 0 from a height of 2
  // is the work of the fitting. Had the shelf counted as ground, the lion would rest on its top at
  // 1.1.
  Steps(5);
  EXPECT_FALSE(lion->inAir);
  EXPECT_NEAR(player->transform.position().y, 0.f, 1e-3f);
}

}  // namespace
}  // namespace game::test
