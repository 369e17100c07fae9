// Still models between the camera and what it keeps in view turn see-through,
// easing there and back; what is beside, behind or small stays as it is.
#include "engine/render/occluder_fade.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(OccluderFade, OnlyAModelOnTheLineOfSightFades) {
  const Vec3 eye(0.f, 10.f, -10.f), focus(0.f, 1.f, 0.f);
  const Vec3 middle = (eye + focus) * 0.5f;
  struct Case {
    const char* what;
    Vec3 centre;
    float radius;
    float want;
  };
  const Case cases[] = {
      {"a canopy across the line", middle, 3.f, kSeeThrough},
      {"a canopy beside the line", middle + Vec3(5.f, 0.f, 0.f), 3.f, 1.f},
      {"a rock behind the animal", focus + Vec3(0.f, 0.f, 4.f), 3.f, 1.f},
      {"a rock behind the camera", eye - Vec3(0.f, 0.f, 4.f), 3.f, 1.f},
      {"a bush on the line", middle, 0.5f, 1.f},
      {"a tree right by the animal", focus + Vec3(0.f, 0.3f, -0.4f), 3.f, 1.f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(OccluderTarget(eye, focus, c.centre, c.radius), c.want) << c.what;
  }
  // Near the sphere's edge it is partly see-through.
  const float edge = OccluderTarget(eye, focus, middle + Vec3(2.25f, 0.f, 0.f), 3.f);
  EXPECT_GT(edge, kSeeThrough);
  EXPECT_LT(edge, 1.f);
}

TEST(OccluderFade, AFadeEasesInAndBackAndIsForgotten) {
  OccluderFades fades;
  EXPECT_FLOAT_EQ(fades.Step(7, 1.f, 0.1f), 1.f) << "nothing in the way keeps no state";
  float a = 1.f;
  int frames = 0;
  while (a > kSeeThrough && frames < 100) {
    a = fades.Step(7, kSeeThrough, 1.f / 60.f);
    fades.Sweep();
    ++frames;
  }
  EXPECT_FLOAT_EQ(a, kSeeThrough);
  EXPECT_GT(frames, 6) << "it eases, it does not pop";
  EXPECT_LT(frames, 30);
  while (a < 1.f && frames < 200) {
    a = fades.Step(7, 1.f, 1.f / 60.f);
    fades.Sweep();
    ++frames;
  }
  EXPECT_FLOAT_EQ(a, 1.f);
  // A model no longer drawn starts over clear.
  fades.Step(9, kSeeThrough, 0.1f);
  fades.Sweep();
  fades.Sweep();
  EXPECT_FLOAT_EQ(fades.Step(9, 1.f, 0.f), 1.f);
}

}  // namespace
}  // namespace sv
