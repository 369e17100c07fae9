/*
 * Switches a body between its animated, limp and frozen states through the shared BodyRemoval
 * steps. Start collects the parts and sets the animated state, and Toggle(true) throws the pelvis
 * and starts SpinIE. That sequence and StopTorque share only `rolling`: one spins while it is
 * true, the other clears it.
 */
#include "game/core/ragdoll.h"

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/content_checks.h"

namespace game {

void Ragdoll::Describe(sv::TypeBuilder<Ragdoll>& t) {
  SV_FIELDS(t, ragBodies, ragColliders, sensorCollider, sensorRigidbody, animator, pelvisRb,
            attackerPower, _maxAngulaVelocity, torquePower, stopTorqueTime, rolling);
  SV_OPS(t, StopTorque);
}

std::string Ragdoll::ValidateContent() const {
  return FirstProblem({NotNegative("attackerPower", attackerPower),
                       NotNegative("_maxAngulaVelocity", _maxAngulaVelocity),
                       NotNegative("stopTorqueTime", stopTorqueTime)});
}

void Ragdoll::Start() {
  rolling = true;
  // The lists must be filled before Toggle, which hands them to SetLimp.
  BodyRemoval::CollectParts(gameObject(), ragBodies, ragColliders);
  // The position is a filler: with `state` false Toggle returns before reading it.
  Toggle(false, transform().position());
}

void Ragdoll::Toggle(bool state, const sv::Vec3& attackerPos, bool push) {
  BodyRemoval::SetLimp(state, animator.get(), ragBodies, ragColliders);
  // The hit trigger stays on and still in both states.
  if (sv::Collider* c = sensorCollider.get()) c->SetEnabled(true);
  if (sv::Rigidbody* rb = sensorRigidbody.get()) rb->isKinematic = true;
  if (!state) return;
  WentLimp();
  sv::Rigidbody* pelvis = pelvisRb.get();
  // Without a pelvis the body is limp but SpinIE does not start, so Settled is not called and the
  // parts keep their layers.
  if (!pelvis) return;
  if (push) {
    BodyRemoval::PushAway(*pelvis, transform().position(), attackerPos, attackerPower, pushWay);
  }
  pelvis->maxAngularVelocity = _maxAngulaVelocity;
  StartSequence(SpinIE());
}

sv::Sequence Ragdoll::SpinIE() {
  // The loop below keeps no time itself; this call, made by name, ends it by clearing `rolling`.
  Invoke("StopTorque", stopTorqueTime);
  while (rolling) {
    if (sv::Rigidbody* pelvis = pelvisRb.get()) {
      pelvis->AddRelativeTorque(sv::vec3::up * torquePower, sv::ForceMode::Force);
    }
    co_await sv::NextFrame();
  }
  if (settlesAfterASecond) {
    co_await oneSecondDelay;
  } else {
    co_await pointFiveSecondDelay;
  }
  if (sv::Collider* c = sensorCollider.get()) c->SetEnabled(true);
  Settled();
  // A prey's hit trigger keeps its own layer: takers of meat, the lion among
  // them, do not touch the dead bodies' layer.
  for (const auto& ref : ragColliders) {
    sv::Collider* c = ref.get();
    if (c && (sensorDropsToo || c != sensorCollider.get())) c->gameObject().layer = kDeadLayer;
  }
}

void Ragdoll::StopTorque() { rolling = false; }

void Ragdoll::Freeze() {
  BodyRemoval::Freeze(animator.get(), ragBodies, ragColliders);
  if (sv::Animator* a = animator.get(); a && freezeUntags) a->gameObject().tag = "Untagged";
  // Set after the shared Freeze, so the trigger ends enabled and its body kinematic whatever that
  // call did to them.
  if (sv::Collider* c = sensorCollider.get()) c->SetEnabled(true);
  if (sv::Rigidbody* rb = sensorRigidbody.get()) rb->isKinematic = true;
}

}  // namespace game
