#include "game/scavengers/tribe_ragdoll.h"

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/body_removal.h"
#include "game/core/content_checks.h"

namespace game {

void TribeRagdoll::Describe(sv::TypeBuilder<TribeRagdoll>& t, const RagdollNames& names) {
  SV_FIELDS(t, ragBodies, ragColliders, sensorCollider, sensorRigidbody, animator, attackerPower,
            pelvisRb, rolling, _maxAngulaVelocity, torquePower, stopTorqueTime);
  t.Op(names.freeze, &TribeRagdoll::TribeRagdollToDisappear)
      .Op("StopTorque", &TribeRagdoll::StopTorque);
}

std::string TribeRagdoll::ValidateContent() const {
  return FirstProblem({NotNegative("attackerPower", attackerPower),
                       NotNegative("_maxAngulaVelocity", _maxAngulaVelocity),
                       NotNegative("stopTorqueTime", stopTorqueTime)});
}

void TribeRagdoll::Start() {
  rolling = true;
  BodyRemoval::CollectParts(gameObject(), ragBodies, ragColliders);
  ToggleTribeRagdoll(false, transform().position());
}

void TribeRagdoll::ToggleTribeRagdoll(bool state, const sv::Vec3& attackerPos) {
  BodyRemoval::SetLimp(state, animator.get(), ragBodies, ragColliders);
  // The damage trigger stays on and still in both states.
  if (sv::Collider* c = sensorCollider.get()) c->SetEnabled(true);
  if (sv::Rigidbody* rb = sensorRigidbody.get()) rb->isKinematic = true;
  if (!state) return;
  sv::Rigidbody* pelvis = pelvisRb.get();
  if (!pelvis) return;
  // A human is thrown along the whole line from the attacker, height too.
  BodyRemoval::PushAway(*pelvis, transform().position(), attackerPos, attackerPower,
                        BodyRemoval::Push::Straight);
  pelvis->maxAngularVelocity = _maxAngulaVelocity;
  StartSequence(SpinIE());
}

sv::Sequence TribeRagdoll::SpinIE() {
  Invoke("StopTorque", stopTorqueTime);
  while (rolling) {
    if (sv::Rigidbody* pelvis = pelvisRb.get()) {
      pelvis->AddRelativeTorque(sv::vec3::up * torquePower, sv::ForceMode::Force);
    }
    co_await sv::NextFrame();
  }
  co_await pointFiveSecondDelay;
  if (sv::Collider* c = sensorCollider.get()) c->SetEnabled(true);
  BodyRemoval::DropToLayer(ragColliders, sensorCollider.get(), kDeadLayer);
}

void TribeRagdoll::StopTorque() { rolling = false; }

void TribeRagdoll::TribeRagdollToDisappear() {
  BodyRemoval::Freeze(animator.get(), ragBodies, ragColliders, sensorCollider.get(),
                      sensorRigidbody.get());
}

}  // namespace game
