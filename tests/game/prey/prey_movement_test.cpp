// Prey on the move: grazing at the start, walking and running their routes,
// the animator following the modes, the backwards test key, the camera's
// yaw in the heading, and the shared ground fitting on slopes and ledges.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/game/prey/prey_world.h"

namespace game::test {
namespace {

using sv::Vec3;

// Distance over the ground only. Height is dropped, so hills and ground fitting don't affect how
// near a prey counts to a point.
float Flat(const Vec3& a, const Vec3& b) {
  return sv::Distance(Vec3(a.x, 0, a.z), Vec3(b.x, 0, b.z));
}

// --- start -------------------------------------------------------------------

class PreyStart : public PreyWorld, public ::testing::WithParamInterface<PreyKind> {};

// The point 10 units north gives each kind somewhere to go, so a prey that leaves grazing by
// itself shows up as a change of position, speed or state.
TEST_P(PreyStart, GrazesInPlaceAtItsOwnPointOfTheClipUntilTheHerdSaysOtherwise) {
  Floor();
  Prey p = MakePrey(GetParam().prefab, Vec3(0.f), 0.f, {Point("Point0", Vec3(0.f, 0.f, 10.f))});
  Wake();
  ASSERT_NE(p.mover, nullptr);
  EXPECT_EQ(p.root->tag, "Prey");
  EXPECT_EQ(p.sensor->gameObject().tag, "PreySensor");
  EXPECT_TRUE(p.mover->eating);
  // Must hold before the clip time is read: the tenths below mean something only while "Eating" is
  // the state being played.
  ASSERT_EQ(p.animator->GetCurrentStateName(), "Eating");
  // Started at a whole tenth of the clip; one frame has played since.
  float start = p.animator->GetCurrentNormalizedTime();
  // A start at 0.3 that has played one frame reads a little over 3 here, and its floor is 3. The
  // check is one-sided: 2.9 would be compared with 2 and fail. The limit of 1.02 above leaves room
  // for a start at the very end of the clip.
  float tenths = start * 10.f;
  EXPECT_LE(start, 1.02f);
  EXPECT_NEAR(tenths, std::floor(tenths), 0.15f);
  // Three times the longest timed stop of 10 s, so the first grazing is shown to have no end of
  // its own.
  Seconds(30.f);
  EXPECT_TRUE(p.mover->eating);
  EXPECT_EQ(p.mover->currentSpeed, 0.f);
  EXPECT_LT(Flat(p.root->transform.position(), Vec3(0.f)), 1e-3f);
  EXPECT_EQ(p.animator->GetCurrentStateName(), "Eating");
}

// The prefab name becomes the suffix of the test's name, and GoogleTest needs those suffixes
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, PreyStart, ::testing::ValuesIn(kPreyKinds),
                         [](const auto& info) { return std::string(info.param.prefab); });

TEST_F(PreyWorld, HerdsDoNotGrazeInStep) {
  Floor();
  std::vector<Prey> herd;
  for (int i = 0; i < 8; ++i) herd.push_back(MakePrey("zebra", Vec3(i * 3.f, 0.f, 0.f)));
  Wake();
  std::vector<float> starts;
  for (const Prey& p : herd) starts.push_back(p.animator->GetCurrentNormalizedTime());
  std::sort(starts.begin(), starts.end());
  // All eight have played equally long, so the spread comes from their starts alone. With starts
  // on whole tenths, 0.15 asks for at least two tenths between the earliest and the latest.
  EXPECT_GT(starts.back() - starts.front(), 0.15f);
}

// --- routes ------------------------------------------------------------------

struct RouteCase {
  const char* name;
  bool run;
  float speed;       // settled speed between points
  float turnWithin;  // a point is left once the body is this near
  bool stopsToEat;   // at the point named with "eat"
};
// GoogleTest finds this overload by the argument's type and prints the case's name in a failure
// instead of the struct's raw bytes.
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class PreyRoute : public PreyWorld, public ::testing::WithParamInterface<RouteCase> {};

// Route: north, then east to a grazing spot, then back south and home.
TEST_P(PreyRoute, FollowsItsPointsInOrderAndCyclically) {
  const RouteCase& c = GetParam();
  Floor();
  // A square with sides of 15 units whose last point is the prey's own starting place, so the
  // fifth leg repeats the first and shows the wrap from index 3 to 0.
  std::vector<sv::Object*> route = {
      Point("Point0", Vec3(0.f, 0.f, 15.f)), Point("Point1_eat", Vec3(15.f, 0.f, 15.f)),
      Point("Point2", Vec3(15.f, 0.f, 0.f)), Point("Point3", Vec3(0.f, 0.f, 0.f))};
  Prey p = MakePrey("zebra", Vec3(0.f), 0.f, route);
  Wake();
  if (c.run) {
    p.mover->PreysRunAway();
  } else {
    p.mover->PreysWalk();
  }
  // One departure from a point: the index that was left, how far the body was from that point, and
  // the scene time when the index changed.
  struct Leg {
    int from;
    float distance;
    float at;
  };
  std::vector<Leg> legs;
  float eatingStarted = -1.f, eatingTime = 0.f, maxSpeed = 0.f;
  float settledSum = 0.f;
  int settledCount = 0;
  int index = p.mover->pointIndex;
  // Five walking legs of about 13 units at 0.75 units/s take some 87 s, and the stop adds up to 10
  // s. The 120 s limit leaves room for that, yet ends the loop for a stuck prey, which then fails
  // the count of legs.
  while (legs.size() < 5 && scene.time.time < 120.f) {
    // Read before the frame runs, because the index changes during it; the distance is then the
    // one from which the prey set out on that frame.
    Vec3 before = p.root->transform.position();
    Frames(1);
    const PreyController& m = *p.mover;
    maxSpeed = std::max(maxSpeed, m.currentSpeed);
    if (m.pointIndex != index) {
      // Measured to the old index, as pointIndex already names the next point by now.
      legs.push_back({index, Flat(before, route[static_cast<size_t>(index)]->transform.position()),
                      scene.time.time});
      index = m.pointIndex;
    }
    // Times the first stop only: -1 means none has begun, and a nonzero eatingTime closes the
    // measurement. It relies on the mode call before the loop having ended the initial grazing,
    // which would otherwise be taken for the stop.
    if (m.eating && eatingStarted < 0.f) eatingStarted = scene.time.time;
    if (!m.eating && eatingStarted >= 0.f && eatingTime == 0.f) {
      eatingTime = scene.time.time - eatingStarted;
    }
    // Between points, well after a start or a turn.
    float toPoint =
        Flat(p.root->transform.position(), route[static_cast<size_t>(index)]->transform.position());
    // Legs are about 15 units long and a turn ends within the first few, so this band leaves out
    // both the speeding up after a turn and the approach to the next point.
    if (!m.eating && toPoint > 5.f && toPoint < 10.f) {
      settledSum += m.currentSpeed;
      ++settledCount;
    }
  }
  ASSERT_EQ(legs.size(), 5u);
  for (size_t i = 0; i < legs.size(); ++i) {
    EXPECT_EQ(legs[i].from, static_cast<int>(i % 4)) << "leg " << i;
    // For walking the two bounds allow 1.85 to 2.05 units: a prey that turns too early breaks the
    // first, one that runs on towards the point breaks the second.
    EXPECT_LE(legs[i].distance, c.turnWithin + 0.05f) << "leg " << i;
    EXPECT_GT(legs[i].distance, c.turnWithin - 0.15f) << "leg " << i;
  }
  ASSERT_GT(settledCount, 0);
  EXPECT_NEAR(settledSum / settledCount, c.speed, 0.02f);
  EXPECT_LE(maxSpeed, c.speed + 1e-3f);
  if (c.stopsToEat) {
    // 8, 9 or 10 s, from the frame the eating point is reached.
    EXPECT_GE(eatingTime, 8.f - 0.05f);
    EXPECT_LE(eatingTime, 10.f + 0.05f);
    EXPECT_GE(legs[2].at - legs[1].at, 8.f);
  } else {
    EXPECT_LT(eatingStarted, 0.f) << "a running prey stopped to eat";
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, PreyRoute,
                         ::testing::Values(RouteCase{"Walking", false, 0.75f, 2.f, true},
                                           RouteCase{"Running", true, 3.f, 3.f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreyWorld, AStopCalledEarlierEndsALaterEatingEarly) {
  Floor();
  Prey p = MakePrey("zebra", Vec3(0.f), 0.f, {Point("Point0", Vec3(0.f, 0.f, 30.f))});
  Wake();
  p.mover->PreyEats();  // its call comes 8 to 10 s from now
  Seconds(2.f);
  p.mover->PreysRunAway();
  Seconds(3.f);
  p.mover->PreysWalk();
  p.mover->PreyEats();  // a fresh stop, due 13 to 15 s from the first
  // The wait starts 5 s after the first PreyEats. That call's stop, due at 8 to 10 s, is still
  // pending despite the flight and the walk, so it ends this meal after 3 to 5 s; the second
  // call's own stop would need at least 8.
  float lasted = SecondsUntil([&] { return !p.mover->eating; }, 20.f);
  EXPECT_GE(lasted, 3.f - 0.05f);
  EXPECT_LE(lasted, 5.f + 0.05f);
  EXPECT_TRUE(p.mover->walking);
}

// --- the animator follows the modes ------------------------------------------

struct AnimCase {
  const char* name;
  std::vector<const char*> calls;
  bool isWalking, isRunning;
  const char* state;
};
void PrintTo(const AnimCase& c, std::ostream* os) { *os << c.name; }

class PreyAnimation : public PreyWorld, public ::testing::WithParamInterface<AnimCase> {};

TEST_P(PreyAnimation, ParametersAndStateFollowTheMode) {
  const AnimCase& c = GetParam();
  Floor();
  Prey p = MakePrey("zebra", Vec3(0.f), 0.f, {Point("Point0", Vec3(0.f, 0.f, 40.f))});
  Wake();
  for (const char* op : c.calls) {
    // Modes are called by name, so a call that isn't accepted ends the test here and is named in
    // the message. The frames after each call let the animator take up one mode before the next is
    // set.
    ASSERT_TRUE(p.mover->CallOp(op)) << op;
    Frames(2);
  }
  // Parameters and state are checked separately because one doesn't settle the other: in
  // FleesWhileWalking both flags are true and the state must still be "Run".
  EXPECT_EQ(p.animator->GetBool("IsWalking"), c.isWalking);
  EXPECT_EQ(p.animator->GetBool("IsRunning"), c.isRunning);
  EXPECT_EQ(p.animator->GetCurrentStateName(), c.state);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PreyAnimation,
    ::testing::Values(
        AnimCase{"Walks", {"PreysWalk"}, true, false, "Walk"},
        AnimCase{"FleesWhileGrazing", {"PreysRunAway"}, false, true, "Run"},
        // Flight leaves "IsWalking" as it was.
        AnimCase{"FleesWhileWalking", {"PreysWalk", "PreysRunAway"}, true, true, "Run"},
        AnimCase{"WalksAgainAfterFlight", {"PreysRunAway", "PreysWalk"}, true, false, "Walk"},
        AnimCase{"StopsToEat", {"PreysWalk", "PreyEats"}, false, false, "Eating"},
        AnimCase{"EatsAgainAfterFlight", {"PreysRunAway", "PreyEats"}, false, false, "Eating"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- heading -----------------------------------------------------------------

struct HeadingCase {
  const char* name;
  float cameraYaw;
  float travelYaw;  // world heading the prey settles on
};
void PrintTo(const HeadingCase& c, std::ostream* os) { *os << c.name; }

class PreyHeading : public PreyWorld, public ::testing::WithParamInterface<HeadingCase> {};

// The heading of the point is taken relative to the main camera's yaw, so
// it is a true world heading only while the camera looks north.
TEST_P(PreyHeading, TurnsToThePointsHeadingSeenFromTheCamera) {
  const HeadingCase& c = GetParam();
  // The pitch of 50 degrees is the same in both cases and must not matter; only the yaw may turn
  // the prey's course.
  camera->transform.SetRotation(sv::Euler(50.f, c.cameraYaw, 0.f));
  Floor();
  // Facing away; the point lies due north (heading 0).
  Prey p = MakePrey("zebra", Vec3(0.f), 180.f, {Point("Point0", Vec3(0.f, 0.f, 600.f))});
  Wake();
  p.mover->PreysRunAway();
  // Time to turn round from facing south, so that the second measured next holds only the settled
  // course.
  Seconds(3.f);
  Vec3 a = p.root->transform.position();
  Seconds(1.f);
  Vec3 d = p.root->transform.position() - a;
  // Taken from the ground covered, not from the way the body faces. The point is 600 units off so
  // that its bearing hardly changes: 4 s of running sideways at 3 units/s shifts it by about 1.1
  // degrees, inside the tolerance of 3.
  float heading = sv::SignedAngle(sv::vec3::forward, Vec3(d.x, 0.f, d.z), sv::vec3::up);
  EXPECT_NEAR(sv::DeltaAngle(heading, c.travelYaw), 0.f, 3.f);
}

INSTANTIATE_TEST_SUITE_P(Cameras, PreyHeading,
                         ::testing::Values(HeadingCase{"CameraNorth", 0.f, 0.f},
                                           HeadingCase{"CameraEast", 90.f, 90.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreyWorld, LeftControlWalksPreyBackwardsAndLettingGoWalksThemOn) {
  Floor();
  Prey p = MakePrey("zebra", Vec3(0.f), 0.f, {Point("Point0", Vec3(0.f, 0.f, 40.f))});
  Wake();
  p.mover->PreysWalk();
  Seconds(2.f);
  const Vec3 target(0.f, 0.f, 40.f);
  float d0 = Flat(p.root->transform.position(), target);
  HoldKey("LeftControl", true);
  Seconds(3.f);
  float d1 = Flat(p.root->transform.position(), target);
  // Still facing the point, but stepping away from it at walking speed.
  EXPECT_NEAR(d1 - d0, 3.f * 0.75f, 0.1f);
  // Rules out a prey that turned round and walked away, which would give the same distances.
  EXPECT_GT(glm::dot(p.root->transform.forward(), sv::vec3::forward), 0.99f);
  HoldKey("LeftControl", false);
  Seconds(3.f);
  // 2.25 units are due each way, and the slack of 0.1 is about 0.13 s of walking, so the change of
  // direction has to be almost immediate.
  EXPECT_NEAR(d1 - Flat(p.root->transform.position(), target), 3.f * 0.75f, 0.1f);
}

// --- death -------------------------------------------------------------------

TEST_F(PreyWorld, ADeadPreyStopsWhereItIsAndLosesItsTagAlarmAndBody) {
  Floor();
  Prey p = MakePrey("zebra", Vec3(0.f), 0.f, {Point("Point0", Vec3(0.f, 0.f, 40.f))});
  Wake();
  p.mover->PreysRunAway();
  Seconds(2.f);
  p.mover->MakePreyDead();
  // Read straight after the death, at full run. Coasting on at 3 units/s would cover 6 units in
  // the next 2 s, so the limit of 0.001 demands a dead stop.
  Vec3 at = p.root->transform.position();
  Seconds(2.f);
  EXPECT_EQ(p.root->tag, "Untagged");
  EXPECT_FALSE(p.hunterSensor->activeSelf());
  EXPECT_FALSE(p.root->GetComponent<sv::Collider>()->enabled());
  EXPECT_EQ(p.mover->currentSpeed, 0.f);
  EXPECT_FALSE(p.mover->MoveForward);
  EXPECT_LT(sv::Distance(p.root->transform.position(), at), 1e-3f);
  // Herd calls no longer move it.
  p.mover->PreysWalk();
  Seconds(1.f);
  EXPECT_LT(sv::Distance(p.root->transform.position(), at), 1e-3f);
}

// --- ground fitting ----------------------------------------------------------

struct SlopeCase {
  const char* name;
  float degrees;  // the ground rises along +z
};
void PrintTo(const SlopeCase& c, std::ostream* os) { *os << c.name; }

class PreyOnSlope : public PreyWorld, public ::testing::WithParamInterface<SlopeCase> {
 protected:
  float Rise() const { return std::tan(GetParam().degrees * sv::kDeg2Rad); }
  // The terrain's corner lies at z = -40 and its height function counts from there, hence the 40
  // added to a world z. At 10 degrees the ground under z = 0 is about 7.05 units high.
  float GroundAt(float z) const { return (z + 40.f) * Rise(); }
};

TEST_P(PreyOnSlope, TiltsWithTheGroundAndKeepsToItWalkingUpAndDown) {
  float rise = Rise();
  Terrain(Vec3(-40.f, 0.f, -40.f), 80, [rise](float, float z) { return z * rise; });
  std::vector<sv::Object*> route = {Point("Up", Vec3(0.f, GroundAt(20.f), 20.f)),
                                    Point("Down", Vec3(0.f, GroundAt(-20.f), -20.f))};
  Prey p = MakePrey("zebra", Vec3(0.f, GroundAt(0.f) + 0.5f, 0.f), 0.f, route);
  Wake();
  Seconds(2.f);  // settles the tilt while grazing
  // The slope runs along (0, rise, 1), and this vector is perpendicular to it: rise - rise = 0.
  Vec3 normal = sv::Normalized(Vec3(0.f, 1.f, -rise));
  EXPECT_LT(sv::Angle(p.root->transform.up(), normal), 0.5f);
  EXPECT_NEAR(p.root->transform.position().y, GroundAt(p.root->transform.position().z), 0.02f);
  p.mover->PreysRunAway();
  float lowest = 1e9f, highest = -1e9f, maxOff = 0.f;
  int visited = 0, index = p.mover->pointIndex;
  for (int i = 0; i < 60 * 40 && visited < 3; ++i) {
    Frames(1);
    Vec3 at = p.root->transform.position();
    // Taken on every frame, so the turns and both directions of travel are held to the same limit
    // as the straight parts.
    maxOff = std::max(maxOff, std::fabs(at.y - GroundAt(at.z)));
    lowest = std::min(lowest, at.z);
    highest = std::max(highest, at.z);
    if (p.mover->pointIndex != index) {
      index = p.mover->pointIndex;
      ++visited;
    }
  }
  EXPECT_EQ(visited, 3);
  // The points lie at z = 20 and -20 and a running prey turns about 3 units short of them, so 16
  // shows that it really went up and down the slope.
  EXPECT_GT(highest, 16.f);
  EXPECT_LT(lowest, -16.f);
  EXPECT_LT(maxOff, 0.05f);
  EXPECT_FALSE(p.mover->inAir);
}

INSTANTIATE_TEST_SUITE_P(Slopes, PreyOnSlope,
                         ::testing::Values(SlopeCase{"Gentle", 10.f}, SlopeCase{"Steep", 28.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreyWorld, APreyThatRunsOffALedgeFallsWithGravityAndLandsBelow) {
  // A field 8 units up, beyond the ground ray's reach of the floor, ending
  // at z = 6.
  Terrain(Vec3(-23.f, 0.f, -40.f), 46, [](float, float) { return 8.f; });
  Floor();
  Prey p = MakePrey("zebra", Vec3(0.f, 8.f, 0.f), 0.f, {Point("Point0", Vec3(0.f, 0.f, 40.f))});
  Wake();
  p.mover->PreysRunAway();
  float toEdge = SecondsUntil([&] { return p.mover->inAir; }, 10.f);
  // Without this the fall below would be timed for a prey that never left the field.
  ASSERT_LT(toEdge, 10.f);
  float fell = SecondsUntil([&] { return !p.mover->inAir; }, 5.f);
  // 8 units from -1 units/s at 15 units/s²: 0.97 s.
  EXPECT_GT(fell, 0.85f);
  // The fall solves t + 7.5t² = 8, which gives 0.97 s; the band around it leaves room for whole
  // frames and for the moment at which landing is noticed.
  EXPECT_LT(fell, 1.1f);
  Seconds(1.f);
  // Landing has to restore what the fall changed: fitting is on again and the offset is back at
  // its initial value, so the prey stands on the floor and not above or below it.
  EXPECT_TRUE(p.mover->fittingEnabled);
  EXPECT_NEAR(p.root->transform.position().y, 0.f, 0.02f);
  EXPECT_NEAR(p.mover->YOffset, p.mover->initialYOffset, 1e-4f);
  EXPECT_GT(p.mover->currentSpeed, 2.9f);  // kept running
}

}  // namespace
}  // namespace game::test
