#pragma once
// Bullet's world, minus work a step repeats for nothing: swept contacts when
// nothing asks for them, and the same damping power for every body.
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace sv::physics {

class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  // Bullet's pass, with each damping factor raised to the step once and
  // shared by the bodies that have it (the same numbers). Our bodies never
  // use Bullet's "additional damping", which this pass leaves out.
  void predictUnconstraintMotion(btScalar timeStep) override;
  // Bullet predicts every body's pose a third time each step only to find
  // that no body is swept; with swept contacts off that pass is skipped.
  void createPredictiveContacts(btScalar timeStep) override;

 private:
  struct Power {
    float base = -1.f, step = -1.f, value = 1.f;
    float Of(float b, float t);
  };
  Power linear_, angular_;
};

}  // namespace sv::physics
