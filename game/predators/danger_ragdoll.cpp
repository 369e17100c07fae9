/*
 * Sets up the shared Ragdoll for predators and huge prey through its constructor values, and adds
 * its own step in WentLimp for the main collider and body.
 */
#include "game/predators/danger_ragdoll.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace game {

void DangerRagdoll::Describe(sv::TypeBuilder<DangerRagdoll>& t) {
  t.Inherit<Ragdoll>();
  SV_FIELDS(t, mainCollider, mainRigidbody);
  SV_OPS(t, DangerRagdollToDisappear);
}

DangerRagdoll::DangerRagdoll() {
  attackerPower = 50.f;
  rolling = true;
  _maxAngulaVelocity = 60.f;
  torquePower = 200.f;
  stopTorqueTime = 0.2f;
  settlesAfterASecond = true;
  sensorDropsToo = true;
  freezeUntags = false;
}

std::string DangerRagdoll::ValidateContent() const {
  // The negated form also refuses NaN.
  if (!(attackerPower >= 0.f) || !(torquePower >= 0.f)) {
    return "attackerPower, torquePower: must be 0 or more";
  }
  if (!(stopTorqueTime >= 0.f) || stopTorqueTime > 10.f) return "stopTorqueTime: 0 to 10 s";
  if (!(_maxAngulaVelocity > 0.f)) return "_maxAngulaVelocity: must be above 0";
  return {};
}

void DangerRagdoll::WentLimp() {
  if (sv::Collider* c = sensorCollider.get()) c->SetEnabled(false);
  if (sv::Collider* c = mainCollider.get()) c->SetEnabled(false);
  // With its collider off, a body still moved by physics would fall through the ground; kinematic,
  // it stays where it is.
  if (sv::Rigidbody* rb = mainRigidbody.get()) rb->isKinematic = true;
}

}  // namespace game
