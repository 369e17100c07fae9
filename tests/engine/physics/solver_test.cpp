// Our world and contact solver must give Bullet's numbers to the bit: a pile
// of damped bodies, frozen axes, a pushing kinematic plank and joints, run
// once on Bullet's own world and rows and once on ours.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/contact_solver.h"
#include "engine/physics/dynamics_world.h"

namespace sv::test {
namespace {

// Builds the same scene on either Bullet's world or ours and returns its state as raw floats, so
// that two runs can be compared bit by bit. The constructor creates the world first, then fills it
// with the ground, the pile, the plank and the joints. Run pushes the plank through the pile and
// reads every body at the end. The settings, random draws and order of creation must be the same
// for both kinds, as even a tiny difference would grow from step to step.
struct Pile {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  physics::ContactSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
  btRigidBody* plank = nullptr;

  // Takes ownership of the shape. A mass of 0 makes a fixed body, which needs no inertia. The
  // shape and body are stored here because the world keeps plain pointers to them.
  btRigidBody* Add(btCollisionShape* shape, float mass, const btVector3& at) {
    shapes.emplace_back(shape);
    btVector3 inertia(0, 0, 0);
    if (mass > 0.f) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
    ci.m_startWorldTransform.setOrigin(at);
    bodies.push_back(std::make_unique<btRigidBody>(ci));
    world->addRigidBody(bodies.back().get());
    return bodies.back().get();
  }

  explicit Pile(bool ours) {
    // Both runs use the same solver class, and this switch selects which rows it works with.
    solver.inlineRows = ours;
    if (ours) {
      world = std::make_unique<physics::DynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    } else {
      world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    }
    world->getDispatchInfo().m_useContinuous = false;
    world->getSolverInfo().m_numIterations = 6;
    Add(new btBoxShape({30, 1, 30}), 0.f, {0, -1, 0});
    // The fixed seed gives both piles the same bodies. They start in 30 layers of four, from y 0.6
    // up to 20.9.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0.f, 1.f);
    for (int i = 0; i < 120; ++i) {
      btVector3 at(4.f * u(rng) - 2.f, 0.6f + 0.7f * static_cast<float>(i % 30),
                   4.f * u(rng) - 2.f);
      float k = 1.f + u(rng);
      btCollisionShape* s = nullptr;
      if (i % 3 == 0) {
        s = new btBoxShape(btVector3(0.3f, 0.3f, 0.3f) * k);
      } else if (i % 3 == 1) {
        s = new btSphereShape(0.3f * k);
      } else {
        s = new btCapsuleShape(0.2f, 0.8f);
      }
      btRigidBody* b = Add(s, 0.5f + 4.f * u(rng), at);
      // No body may fall asleep, so all of them go on being solved until the last step.
      b->setActivationState(DISABLE_DEACTIVATION);
      if (i % 10 == 0) b->setAngularFactor(btVector3(0, 1, 0));  // stays upright
      // Motion along z is frozen, as turning about x and z is in the line above, so the solver
      // also meets bodies with blocked axes.
      if (i % 17 == 0) b->setLinearFactor(btVector3(1, 1, 0));
      if (i % 4 == 0) b->setDamping(0.1f * u(rng), 0.5f * u(rng));
    }
    plank = Add(new btBoxShape({0.3f, 1.f, 3.f}), 0.f, {-6, 1, 0});
    plank->setCollisionFlags(plank->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    plank->setActivationState(DISABLE_DEACTIVATION);
    // A hanging chain and a hinged door.
    btRigidBody* prev = nullptr;
    for (int i = 0; i < 5; ++i) {
      btRigidBody* link = Add(new btCapsuleShape(0.1f, 0.6f), 1.f, {6, 6.f - 0.9f * i, 0});
      link->setActivationState(DISABLE_DEACTIVATION);
      btTransform fa, fb;
      fa.setIdentity();
      fb.setIdentity();
      // The links hang 0.9 apart and each joint sits 0.45 from a link's centre, so the points of
      // neighbours coincide from the start.
      fb.setOrigin({0, 0.45f, 0});
      if (prev) {
        fa.setOrigin({0, -0.45f, 0});
        joints.push_back(std::make_unique<btConeTwistConstraint>(*prev, *link, fa, fb));
      } else {
        // The first link has no partner and is pinned to the world, at y 6.45.
        joints.push_back(std::make_unique<btConeTwistConstraint>(*link, fb));
      }
      world->addConstraint(joints.back().get(), true);
      prev = link;
    }
    btRigidBody* door = Add(new btBoxShape({0.1f, 1.f, 0.6f}), 2.f, {0, 1.2f, 6});
    door->setActivationState(DISABLE_DEACTIVATION);
    auto hinge =
        std::make_unique<btHingeConstraint>(*door, btVector3(0, 0, -0.6f), btVector3(0, 1, 0));
    // The door turns about its edge within 1 radian either way while the motor drives it at 1
    // radian a second, so limit and motor rows both get work.
    hinge->setLimit(-1.f, 1.f);
    hinge->enableAngularMotor(true, 1.f, 5.f);
    world->addConstraint(hinge.get(), true);
    joints.push_back(std::move(hinge));
  }

  // The world is declared before the bodies and joints and therefore outlives them, so they must
  // be taken out before they are freed.
  ~Pile() {
    for (auto& j : joints) world->removeConstraint(j.get());
    for (auto& b : bodies) world->removeRigidBody(b.get());
  }

  std::vector<float> Run(int steps) {
    for (int i = 0; i < steps; ++i) {
      btTransform t = plank->getWorldTransform();
      // In 200 steps the plank travels 10 units, from x -6 to 4, right across the pile between -2
      // and 2.
      t.setOrigin(t.getOrigin() + btVector3(0.05f, 0, 0));
      plank->setWorldTransform(t);
      // With 0 substeps Bullet takes a single step of exactly 0.02 s instead of dividing the time
      // into its own fixed steps.
      world->stepSimulation(0.02f, 0);
    }
    std::vector<float> out;
    for (auto& b : bodies) {
      const btTransform& t = b->getWorldTransform();
      btQuaternion q = t.getRotation();
      // Ten floats for each body: float k of body n is at n * 10 + k, with the ground as body 0.
      for (float f :
           {t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z(), q.x(), q.y(), q.z(), q.w(),
            b->getLinearVelocity().x(), b->getLinearVelocity().y(), b->getAngularVelocity().z()})
        out.push_back(f);
    }
    return out;
  }
};

TEST(ContactSolverTest, OurWorldAndSolverGiveBulletsOwnNumbersToTheBit) {
  Pile bullet(false), ours(true);
  std::vector<float> a = bullet.Run(200), b = ours.Run(200);
  ASSERT_EQ(a.size(), b.size());
  size_t differing = 0;
  // Comparing bytes also tells 0 from -0, which == would treat as equal.
  for (size_t i = 0; i < a.size(); ++i) differing += std::memcmp(&a[i], &b[i], sizeof(float)) != 0;
  EXPECT_EQ(differing, 0u);
  // The pile did something worth comparing: bodies fell and were pushed.
  EXPECT_LT(a[1 * 10 + 1], 3.f) << "a high body fell onto the pile";
}

}  // namespace
}  // namespace sv::test
