#include "game/predators/danger_ragdoll.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/body_removal.h"

namespace game {

void DangerRagdoll::Describe(sv::TypeBuilder<DangerRagdoll>& t) {
  SV_FIELDS(t, ragBodies, ragColliders, sensorCollider, mainCollider, pelvisRb, sensorRigidbody,
            mainRigidbody, animator, attackerPower, rolling, _maxAngulaVelocity, torquePower,
            stopTorqueTime);
  SV_OPS(t, DangerRagdollToDisappear, StopTorque);
}

std::string DangerRagdoll::ValidateContent() const {
  if (!(attackerPower >= 0.f) || !(torquePower >= 0.f)) {
    return "attackerPower, torquePower: must be 0 or more";
  }
  if (!(stopTorqueTime >= 0.f) || stopTorqueTime > 10.f) return "stopTorqueTime: 0 to 10 s";
  if (!(_maxAngulaVelocity > 0.f)) return "_maxAngulaVelocity: must be above 0";
  return {};
}

void DangerRagdoll::Start() {
  rolling = true;
  BodyRemoval::CollectParts(gameObject(), ragBodies, ragColliders);
  ToggleDangerRagdoll(false, transform().position());
}

void DangerRagdoll::ToggleDangerRagdoll(bool state, const sv::Vec3& attackerPos) {
  Toggle(state, attackerPos, true);
}

void DangerRagdoll::ToggleHugePreyRagdoll(bool state, const sv::Vec3& attackerPos) {
  Toggle(state, attackerPos, false);
}

void DangerRagdoll::Toggle(bool state, const sv::Vec3& attackerPos, bool push) {
  BodyRemoval::SetLimp(state, animator.get(), ragBodies, ragColliders);
  if (sv::Collider* c = sensorCollider.get()) c->SetEnabled(true);
  if (sv::Rigidbody* rb = sensorRigidbody.get()) rb->isKinematic = true;
  if (!state) return;
  // Nothing hits or blocks the falling body until it has stopped rolling.
  if (sv::Collider* c = sensorCollider.get()) c->SetEnabled(false);
  if (sv::Collider* c = mainCollider.get()) c->SetEnabled(false);
  if (sv::Rigidbody* rb = mainRigidbody.get()) rb->isKinematic = true;
  sv::Rigidbody* pelvis = pelvisRb.get();
  if (!pelvis) return;
  if (push) BodyRemoval::PushAway(*pelvis, transform().position(), attackerPos, attackerPower);
  pelvis->maxAngularVelocity = _maxAngulaVelocity;
  StartSequence(AddingTorque());
}

sv::Sequence DangerRagdoll::AddingTorque() {
  Invoke("StopTorque", stopTorqueTime);
  while (rolling) {
    if (sv::Rigidbody* pelvis = pelvisRb.get()) {
      pelvis->AddRelativeTorque(sv::vec3::up * torquePower, sv::ForceMode::Force);
    }
    co_await sv::NextFrame();
  }
  co_await oneSecondDelay;
  if (sv::Collider* c = sensorCollider.get()) c->SetEnabled(true);
  for (const auto& ref : ragColliders) {
    if (sv::Collider* c = ref.get()) c->gameObject().layer = kDeadLayer;
  }
}

void DangerRagdoll::StopTorque() { rolling = false; }

void DangerRagdoll::DangerRagdollToDisappear() {
  BodyRemoval::Freeze(animator.get(), ragBodies, ragColliders);
  if (sv::Collider* c = sensorCollider.get()) c->SetEnabled(true);
  if (sv::Rigidbody* rb = sensorRigidbody.get()) rb->isKinematic = true;
}

}  // namespace game
