/*
 * Pins down the conventions of the math and random helpers: the sign of yaw, the order of Euler
 * angles, clamped interpolation, shortest-way angles and the ends of random ranges. Each test
 * calls free functions or the static Random with known values and compares the results within a
 * small tolerance where rounding matters. Random keeps its state between calls, so its tests seed
 * it first.
 */
#include "engine/math/math.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/math/random.h"

namespace sv {
namespace {

TEST(MathTest, YawIsClockwiseSeenFromAbove) {
  EXPECT_NEAR(SignedAngle(vec3::forward, vec3::right, vec3::up), 90.f, 1e-4);
  EXPECT_NEAR(SignedAngle(vec3::forward, vec3::left, vec3::up), -90.f, 1e-4);
  Vec3 f = Euler(0, 90, 0) * vec3::forward;
  EXPECT_NEAR(f.x, 1.f, 1e-5);
  EXPECT_NEAR(YawOf({1, 0, 0}), 90.f, 1e-4);
  EXPECT_NEAR(YawOf({0, 0, -1}), 180.f, 1e-4);
}

TEST(MathTest, EulerRoundTripsInZXYOrder) {
  struct Case {
    Vec3 e;
  } cases[] = {{{10, 20, 30}}, {{0, 270, 0}}, {{45, 0, 350}}, {{300, 120, 15}}};
  for (const auto& c : cases) {
    Vec3 back = EulerAngles(Euler(c.e));
    // The rotations are compared, not the angles, because different sets of Euler angles can
    // describe the same rotation.
    Quat a = Euler(c.e), b = Euler(back);
    EXPECT_LT(Angle(a, b), 0.05f) << c.e.x << "," << c.e.y << "," << c.e.z;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.f);
      EXPECT_LT(back[i], 360.f);
    }
  }
  // z first, then x, then y: pitching a rolled object still yaws last.
  Quat q = Euler(30, 90, 0);
  // A pitch of 30 tips forward down to (0, -0.5, 0.866). The yaw of 90 then turns z into x, giving
  // (0.866, -0.5, 0).
  Vec3 f = q * vec3::forward;
  EXPECT_NEAR(f.x, std::cos(30 * kDeg2Rad), 1e-4);
  EXPECT_NEAR(f.y, -std::sin(30 * kDeg2Rad), 1e-4);
}

TEST(MathTest, LerpsClampTheirFactor) {
  EXPECT_FLOAT_EQ(Lerp(0.f, 10.f, 2.f), 10.f);
  EXPECT_FLOAT_EQ(Lerp(0.f, 10.f, -1.f), 0.f);
  // The short way from 350 to 10 is +20, so halfway is 360. The result is not wrapped back to 0.
  EXPECT_NEAR(LerpAngle(350.f, 10.f, 0.5f), 360.f, 1e-4);
  // The short way from 10 to 350 is -20. The factor 2 is clamped to 1, which gives -10, not -30 or
  // 350.
  EXPECT_NEAR(LerpAngle(10.f, 350.f, 2.f), -10.f, 1e-4);
  Quat s = Slerp(QuatIdentity(), Euler(0, 90, 0), 3.f);
  EXPECT_LT(Angle(s, Euler(0, 90, 0)), 0.01f);
}

TEST(MathTest, LookAndFromToRotations) {
  Quat l = LookRotation({1, 0, 1});
  EXPECT_NEAR(EulerAngles(l).y, 45.f, 1e-3);
  Vec3 to = FromToRotation(vec3::up, vec3::right) * vec3::up;
  EXPECT_NEAR(to.x, 1.f, 1e-5);
  // Opposite directions are the hard case, as their cross product is zero and gives no axis to
  // turn about.
  Vec3 flipped = FromToRotation(vec3::forward, vec3::back) * vec3::forward;
  EXPECT_NEAR(flipped.z, -1.f, 1e-5);
  EXPECT_NEAR(MoveTowards(0.f, 10.f, 3.f), 3.f, 1e-6);
  EXPECT_NEAR(DeltaAngle(350.f, 10.f), 20.f, 1e-4);
}

TEST(RandomTest, IntegerMaxExcludedFloatBothEndsIncluded) {
  Random::InitState(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(0, 4);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 4);
    seen.insert(v);
    float f = Random::Range(-1.f, 1.f);
    ASSERT_GE(f, -1.f);
    ASSERT_LE(f, 1.f);
  }
  // All of 0 to 3 must turn up, so the lower end is included and no value is skipped.
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(Random::Range(5, 5), 5);
  // An empty or reversed range gives its first argument.
  EXPECT_EQ(Random::Range(5, 3), 5);
}

TEST(RandomTest, SameSeedSameSequence) {
  Random::InitState(42);
  int a[5];
  for (int& x : a) x = Random::Range(0, 1000000);
  Random::InitState(42);
  for (int x : a) EXPECT_EQ(Random::Range(0, 1000000), x);
}

}  // namespace
}  // namespace sv
