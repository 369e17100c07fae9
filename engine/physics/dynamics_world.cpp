#include "engine/physics/dynamics_world.h"

namespace sv::physics {

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
  if (getDispatchInfo().m_useContinuous) {
    btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
    return;
  }
  releasePredictiveContacts();
}

}  // namespace sv::physics
