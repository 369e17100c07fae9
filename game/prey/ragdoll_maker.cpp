#include "game/prey/ragdoll_maker.h"

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/prey/herd_manager.h"

namespace game {

using sv::Vec3;

void RagdollMaker::Describe(sv::TypeBuilder<RagdollMaker>& t) {
  SV_FIELDS(t, ragBodies, ragColliders, sensorCollider, sensorRigidbody, animator, pelvisRb,
            attackerPower, _maxAngulaVelocity, torquePower, stopTorqueTime, rolling, zebrasManager,
            deersManager, itsZebra, itsDeer);
  SV_OPS(t, RagdollToDisappear, StopTorque);
}

void RagdollMaker::Start() {
  rolling = true;
  ragBodies.clear();
  ragColliders.clear();
  // Inactive parts too, so a limb switched on later is in the same state.
  for (sv::Rigidbody* rb : gameObject().GetComponentsInChildren<sv::Rigidbody>(true)) {
    ragBodies.emplace_back(rb);
  }
  for (sv::Collider* c : gameObject().GetComponentsInChildren<sv::Collider>(true)) {
    ragColliders.emplace_back(c);
  }
  ToggleRagdoll(false, transform().position());
}

void RagdollMaker::ToggleRagdoll(bool state, const Vec3& attackerPos) {
  if (sv::Animator* a = animator.get()) a->SetEnabled(!state);
  for (const auto& ref : ragBodies) {
    if (sv::Rigidbody* rb = ref.get()) rb->isKinematic = !state;
  }
  for (const auto& ref : ragColliders) {
    if (sv::Collider* c = ref.get()) c->SetEnabled(state);
  }
  // The hit trigger stays on and still in both states.
  if (sv::Collider* c = sensorCollider.get()) c->SetEnabled(true);
  if (sv::Rigidbody* rb = sensorRigidbody.get()) rb->isKinematic = true;
  if (!state) return;
  sv::Rigidbody* pelvis = pelvisRb.get();
  if (!pelvis) return;
  Vec3 away = transform().position() - attackerPos;
  away.y = 0.f;
  pelvis->AddForce(sv::Normalized(away) * attackerPower, sv::ForceMode::Impulse);
  pelvis->maxAngularVelocity = _maxAngulaVelocity;
  StartSequence(SpinIE());
}

sv::Sequence RagdollMaker::SpinIE() {
  Invoke("StopTorque", stopTorqueTime);
  while (rolling) {
    if (sv::Rigidbody* pelvis = pelvisRb.get()) {
      pelvis->AddRelativeTorque(sv::vec3::up * torquePower, sv::ForceMode::Force);
    }
    co_await sv::NextFrame();
  }
  co_await pointFiveSecondDelay;
  if (sv::Collider* c = sensorCollider.get()) c->SetEnabled(true);
  if (HerdManager* herd = zebrasManager.get()) {
    if (itsZebra) {
      herd->AnimalRemover();
    } else if (itsDeer) {
      if (HerdManager* deers = deersManager.get()) deers->AnimalRemover();
    }
  }
  for (const auto& ref : ragColliders) {
    sv::Collider* c = ref.get();
    // The hit trigger keeps its own layer: takers of meat, the lion among
    // them, do not touch the corpse layer.
    if (!c || c == sensorCollider.get()) continue;
    c->gameObject().layer = kCorpseLayer;
  }
}

void RagdollMaker::StopTorque() { rolling = false; }

void RagdollMaker::RagdollToDisappear() {
  if (sv::Animator* a = animator.get()) {
    a->SetEnabled(false);
    a->gameObject().tag = "Untagged";
  }
  for (const auto& ref : ragBodies) {
    if (sv::Rigidbody* rb = ref.get()) rb->isKinematic = true;
  }
  for (const auto& ref : ragColliders) {
    if (sv::Collider* c = ref.get()) c->SetEnabled(false);
  }
  if (sv::Collider* c = sensorCollider.get()) c->SetEnabled(true);
  if (sv::Rigidbody* rb = sensorRigidbody.get()) rb->isKinematic = true;
}

}  // namespace game
