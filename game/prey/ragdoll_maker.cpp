#include "game/prey/ragdoll_maker.h"

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/body_removal.h"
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
  BodyRemoval::CollectParts(gameObject(), ragBodies, ragColliders);
  ToggleRagdoll(false, transform().position());
}

void RagdollMaker::ToggleRagdoll(bool state, const Vec3& attackerPos) {
  BodyRemoval::SetLimp(state, animator.get(), ragBodies, ragColliders);
  // The hit trigger stays on and still in both states.
  if (sv::Collider* c = sensorCollider.get()) c->SetEnabled(true);
  if (sv::Rigidbody* rb = sensorRigidbody.get()) rb->isKinematic = true;
  if (!state) return;
  sv::Rigidbody* pelvis = pelvisRb.get();
  if (!pelvis) return;
  BodyRemoval::PushAway(*pelvis, transform().position(), attackerPos, attackerPower);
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
  BodyRemoval::Freeze(animator.get(), ragBodies, ragColliders);
  if (sv::Animator* a = animator.get()) a->gameObject().tag = "Untagged";
  if (sv::Collider* c = sensorCollider.get()) c->SetEnabled(true);
  if (sv::Rigidbody* rb = sensorRigidbody.get()) rb->isKinematic = true;
}

}  // namespace game
