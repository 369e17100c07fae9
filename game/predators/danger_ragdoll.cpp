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

void DangerRagdoll::WentLimp() {
  if (sv::Collider* c = sensorCollider.get()) c->SetEnabled(false);
  if (sv::Collider* c = mainCollider.get()) c->SetEnabled(false);
  if (sv::Rigidbody* rb = mainRigidbody.get()) rb->isKinematic = true;
}

}  // namespace game
