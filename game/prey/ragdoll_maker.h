#pragma once
// Switches a prey between its animated body and a physical ragdoll. Alive,
// every bone body follows the animation and only the hit trigger is on; at
// the kill the bones go limp, the pelvis is thrown away from the attacker and
// spun for a while; when the spin ends the trigger comes back, the herd is
// told one of its animals is gone and the parts drop to the corpse layer.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/time/sequence.h"

namespace sv {
class Animator;
class Collider;
class Rigidbody;
}  // namespace sv

namespace game {

class HerdManager;

class RagdollMaker : public sv::Component {
  SV_COMPONENT(RagdollMaker)

  // The physics layer of dead bodies that have stopped rolling.
  static constexpr int kCorpseLayer = 11;

  std::vector<sv::Ref<sv::Rigidbody>> ragBodies;    // collected when it starts
  std::vector<sv::Ref<sv::Collider>> ragColliders;  // collected when it starts
  sv::Ref<sv::Collider> sensorCollider;
  sv::Ref<sv::Rigidbody> sensorRigidbody;
  sv::Ref<sv::Animator> animator;
  sv::Ref<sv::Rigidbody> pelvisRb;
  float attackerPower = 0.f;
  float _maxAngulaVelocity = 7.f;
  float torquePower = 0.f;
  float stopTorqueTime = 0.f;
  bool rolling = false;
  // The herd of this animal; without one the roll just ends.
  sv::Ref<HerdManager> zebrasManager;
  sv::Ref<HerdManager> deersManager;
  bool itsZebra = true;
  bool itsDeer = false;
  sv::WaitForSeconds pointFiveSecondDelay{0.5f};

  void Start() override;

  // false: animated body; true: ragdoll thrown away from `attackerPos`.
  void ToggleRagdoll(bool state, const sv::Vec3& attackerPos);
  // Freezes the ragdoll so the corpse can be sunk with its root.
  void RagdollToDisappear();
  void StopTorque();

 private:
  sv::Sequence SpinIE();
};

}  // namespace game
