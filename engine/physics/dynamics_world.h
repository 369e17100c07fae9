#pragma once
// Bullet's world, minus the work a step does for swept contacts when nothing
// asks for them.
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace sv::physics {

class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  // Bullet predicts every body's pose a third time each step only to find
  // that no body is swept; with swept contacts off that pass is skipped.
  void createPredictiveContacts(btScalar timeStep) override;
};

}  // namespace sv::physics
