/*
 * Trims two passes of Bullet's step while keeping its results: predictive contacts are made only
 * in continuous mode, and damping powers are reused from body to body.
 */
#include "engine/physics/dynamics_world.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace sv::physics {

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
  if (getDispatchInfo().m_useContinuous) {
    btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
    return;
  }
  // Contacts left from an earlier step must still go, or they would keep acting after continuous
  // mode is switched off.
  releasePredictiveContacts();
}

float DynamicsWorld::Power::Of(float b, float t) {
  // Just the last pair is remembered, so bodies that alternate between two damping values compute
  // the power each time.
  if (b != base || t != step) {
    base = b;
    step = t;
    value = btPow(b, t);
  }
  return value;
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject()) continue;
    // btRigidBody::applyDamping; velocities change in the solver.
    body->setLinearVelocity(body->getLinearVelocity() *
                            linear_.Of(btScalar(1) - body->getLinearDamping(), timeStep));
    body->setAngularVelocity(body->getAngularVelocity() *
                             angular_.Of(btScalar(1) - body->getAngularDamping(), timeStep));
    body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
  }
}

}  // namespace sv::physics
