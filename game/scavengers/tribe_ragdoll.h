#pragma once
// A human's limp body at death, for tribesmen and huntermen alike. Alive,
// every bone body follows the animation and only the damage trigger is on;
// at death the bones go limp, the pelvis is thrown straight away from the
// attacker and spun for a while, and when the spin ends the parts drop to
// the dead bodies' layer. Before the body sinks it is frozen again.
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

// The operation names each human's ragdoll goes by.
struct RagdollNames {
  const char* freeze = "TribeRagdollToDisappear";
};

class TribeRagdoll : public sv::Component {
  SV_COMPONENT_VARIANTS(TribeRagdoll, RagdollNames)

  // The physics layer of dead bodies that have stopped rolling.
  static constexpr int kDeadLayer = 11;

  std::vector<sv::Ref<sv::Rigidbody>> ragBodies;    // collected when it starts
  std::vector<sv::Ref<sv::Collider>> ragColliders;  // collected when it starts
  sv::Ref<sv::Collider> sensorCollider;
  sv::Ref<sv::Rigidbody> sensorRigidbody;
  sv::Ref<sv::Animator> animator;
  float attackerPower = 50.f;
  sv::Ref<sv::Rigidbody> pelvisRb;
  bool rolling = true;
  float _maxAngulaVelocity = 7.f;
  float torquePower = 0.f;
  float stopTorqueTime = 0.f;
  sv::WaitForSeconds pointFiveSecondDelay{0.5f};

  void Start() override;
  std::string ValidateContent() const override;

  // false: animated body; true: limp, thrown away from `attackerPos`.
  void ToggleTribeRagdoll(bool state, const sv::Vec3& attackerPos);
  // Freezes the body so that it sinks with its root.
  void TribeRagdollToDisappear();
  void StopTorque();

 private:
  sv::Sequence SpinIE();
};

}  // namespace game
