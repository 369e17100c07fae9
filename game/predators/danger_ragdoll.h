#pragma once
// A predator's (or a huge prey's) body between its animation and limp
// physics. Alive, only its damage trigger is on; at death the body goes
// limp, is thrown away from whoever killed it and spun for a moment; a
// second after the spin its parts drop to the dead-body layer and the
// trigger is on again. Before sinking it is frozen.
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

class DangerRagdoll : public sv::Component {
  SV_COMPONENT(DangerRagdoll)

  // The physics layer of dead bodies that have stopped rolling.
  static constexpr int kDeadLayer = 11;

  std::vector<sv::Ref<sv::Rigidbody>> ragBodies;    // collected when it starts
  std::vector<sv::Ref<sv::Collider>> ragColliders;  // collected when it starts
  sv::Ref<sv::Collider> sensorCollider;
  sv::Ref<sv::Collider> mainCollider;
  sv::Ref<sv::Rigidbody> pelvisRb;
  sv::Ref<sv::Rigidbody> sensorRigidbody;
  sv::Ref<sv::Rigidbody> mainRigidbody;
  sv::Ref<sv::Animator> animator;
  float attackerPower = 50.f;
  bool rolling = true;
  float _maxAngulaVelocity = 60.f;
  float torquePower = 200.f;
  float stopTorqueTime = 0.2f;
  sv::WaitForSeconds oneSecondDelay{1.f};

  void Start() override;
  std::string ValidateContent() const override;

  // false: animated; true: limp, pushed from `attackerPos` and spun.
  void ToggleDangerRagdoll(bool state, const sv::Vec3& attackerPos);
  // The same without the push.
  void ToggleHugePreyRagdoll(bool state, const sv::Vec3& attackerPos);
  // Freezes the body so that it can sink with its root.
  void DangerRagdollToDisappear();
  void StopTorque();

 private:
  void Toggle(bool state, const sv::Vec3& attackerPos, bool push);
  sv::Sequence AddingTorque();
};

}  // namespace game
