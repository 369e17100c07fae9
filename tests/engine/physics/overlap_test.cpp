// The plain overlap tests that trigger pairs use, checked on hand-made cases
// and against Bullet's own distance query on many random pairs.
#include "engine/physics/overlap.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace sv::overlap {
namespace {

// Checks that Gap is zero or less exactly when two volumes overlap, first on a table of cases with
// known answers and then against Bullet on 3000 seeded random pairs. Random makes each shape twice
// from the same numbers, as a Bullet shape with a pose and as a Volume, so both sides judge the
// same solid. BulletDistance supplies the reference, and pairs it cannot answer or that barely
// touch are skipped.
Quat Yaw(float deg) { return AngleAxis(deg, Vec3(0, 1, 0)); }

struct Case {
  const char* name;
  Volume a, b;
  bool overlaps;
};

TEST(Overlap, HandMadeCases) {
  // Boxes are given by half extents and capsules by centre, half axis and radius. The capsule at z
  // 1.8 with half axis 1 thus starts its core at 0.8, inside the box. The box turned by 45 degrees
  // reaches x 1.41, past the sphere's near side at 1.3. The crossed bars each reach 0.707 along y,
  // together 1.414, so they are apart at 1.5 and overlap at 1.3.
  const Case cases[] = {
      {"spheres apart", Volume::Sphere({0, 0, 0}, 1), Volume::Sphere({2.1f, 0, 0}, 1), false},
      {"spheres touching", Volume::Sphere({0, 0, 0}, 1), Volume::Sphere({1.99f, 0, 0}, 1), true},
      {"sphere centre inside box", Volume::Sphere({0.2f, 0, 0}, 0.1f),
       Volume::Box({0, 0, 0}, Yaw(0), {1, 1, 1}), true},
      {"sphere near a box corner but apart",
       Volume::Sphere({1.6f, 1.6f, 0}, 0.8f),  // 0.85 from the corner edge
       Volume::Box({0, 0, 0}, Yaw(0), {1, 1, 1}), false},
      {"sphere reaching a turned box", Volume::Sphere({1.5f, 0, 0}, 0.2f),
       Volume::Box({0, 0, 0}, Yaw(45), {1, 1, 1}), true},
      {"capsule end in a box", Volume::Capsule({0, 0, 1.8f}, {0, 0, 1}, 0.2f),
       Volume::Box({0, 0, 0}, Yaw(0), {1, 1, 1}), true},
      {"capsule passing beside a box", Volume::Capsule({1.5f, 0, 0}, {0, 0, 3}, 0.4f),
       Volume::Box({0, 0, 0}, Yaw(0), {1, 1, 1}), false},
      {"crossed capsules", Volume::Capsule({0, 0, 0}, {2, 0, 0}, 0.3f),
       Volume::Capsule({0, 0.5f, 0}, {0, 0, 2}, 0.3f), true},
      {"parallel capsules apart", Volume::Capsule({0, 0, 0}, {0, 0, 2}, 0.3f),
       Volume::Capsule({0.7f, 0, 0}, {0, 0, 2}, 0.3f), false},
      {"boxes face to face", Volume::Box({0, 0, 0}, Yaw(0), {1, 1, 1}),
       Volume::Box({1.9f, 0, 0}, Yaw(0), {1, 1, 1}), true},
      // Two long boxes crossed like an X, one turned about its length: only
      // an edge-by-edge axis separates them.
      {"crossed bars apart on an edge axis",
       Volume::Box({0, 0, 0}, AngleAxis(45.f, Vec3(1, 0, 0)), {3, 0.5f, 0.5f}),
       Volume::Box({0, 1.5f, 0}, AngleAxis(45.f, Vec3(0, 0, 1)), {0.5f, 0.5f, 3}), false},
      {"crossed bars touching",
       Volume::Box({0, 0, 0}, AngleAxis(45.f, Vec3(1, 0, 0)), {3, 0.5f, 0.5f}),
       Volume::Box({0, 1.3f, 0}, AngleAxis(45.f, Vec3(0, 0, 1)), {0.5f, 0.5f, 3}), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Gap(c.a, c.b) <= 0.f, c.overlaps) << c.name;
    // The order of the arguments must not change the answer, although the two shapes may be of
    // different kinds.
    EXPECT_EQ(Gap(c.b, c.a) <= 0.f, c.overlaps) << c.name << " (swapped)";
  }
}

// One solid in two descriptions: the Bullet shape is centred on its own origin and needs the pose,
// while the volume already holds world positions.
struct BulletShape {
  std::unique_ptr<btConvexShape> shape;
  btTransform pose;
  Volume volume;
};

BulletShape Random(std::mt19937& rng) {
  std::uniform_real_distribution<float> size(0.15f, 1.5f), pos(-2.5f, 2.5f), unit(-1.f, 1.f);
  BulletShape s;
  Vec3 c(pos(rng), pos(rng), pos(rng));
  // The small offset keeps a draw of three zeros from being normalized as a zero vector.
  Vec3 axis = glm::normalize(Vec3(unit(rng), unit(rng), unit(rng)) + Vec3(1e-3f));
  Quat q = AngleAxis(180.f * unit(rng), axis);
  s.pose = btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(c.x, c.y, c.z));
  switch (rng() % 3) {
    case 0: {
      float r = size(rng);
      s.shape = std::make_unique<btSphereShape>(r);
      s.volume = Volume::Sphere(c, r);
      break;
    }
    case 1: {
      float r = 0.5f * size(rng), h = size(rng);
      // Bullet wants the full distance between the cap centres, the Volume half of it as a vector:
      // h = 0.5 gives 1 here and (0, 0.5, 0), turned by q, below.
      s.shape = std::make_unique<btCapsuleShape>(r, 2.f * h);  // along y
      s.volume = Volume::Capsule(c, q * Vec3(0, h, 0), r);
      break;
    }
    default: {
      Vec3 h(size(rng), size(rng), size(rng));
      auto box = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
      // A margin would round the box's corners in Bullet's distance query, while the Volume has
      // sharp ones.
      box->setMargin(0.f);
      s.shape = std::move(box);
      s.volume = Volume::Box(c, q, h);
    }
  }
  return s;
}

// Bullet's signed distance between two convex shapes.
float BulletDistance(const BulletShape& a, const BulletShape& b) {
  btVoronoiSimplexSolver simplex;
  // GJK measures the distance of separate shapes; once they overlap it needs this solver to find
  // the depth, which comes back as a negative distance.
  btGjkEpaPenetrationDepthSolver epa;
  btGjkPairDetector gjk(a.shape.get(), b.shape.get(), &simplex, &epa);
  btDiscreteCollisionDetectorInterface::ClosestPointInput in;
  in.m_transformA = a.pose;
  in.m_transformB = b.pose;
  btPointCollector out;
  gjk.getClosestPoints(in, out, nullptr);
  // The huge value stands for no answer, and the caller drops whatever exceeds 1e8.
  return out.m_hasResult ? out.m_distance : 1e9f;
}

TEST(Overlap, AgreesWithBulletOnRandomPairs) {
  std::mt19937 rng(7);
  int compared = 0;
  for (int i = 0; i < 3000; ++i) {
    BulletShape a = Random(rng), b = Random(rng);
    float expected = BulletDistance(a, b);
    if (expected > 1e8f || std::fabs(expected) < 0.02f) continue;  // no answer, or grazing
    float gap = Gap(a.volume, b.volume);
    ++compared;
    ASSERT_EQ(gap <= 0.f, expected <= 0.f)
        << "pair " << i << ": gap " << gap << ", Bullet " << expected;
    bool twoBoxes = a.volume.core == Volume::Core::Box && b.volume.core == Volume::Core::Box;
    // Apart, two boxes only promise a lower bound on the distance.
    if (!twoBoxes && expected > 0.f) {
      // Overlapping pairs are compared by sign alone; the distance itself is checked just for
      // separate pairs with at least one shape that is not a box.
      EXPECT_NEAR(gap, expected, 0.01f) << "pair " << i;
    }
  }
  // Guards against a run that passes because nearly all pairs were skipped.
  EXPECT_GT(compared, 2000);
}

}  // namespace
}  // namespace sv::overlap
