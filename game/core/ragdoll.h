#pragma once
// The limp body of a dead animal or human. Alive, every bone body follows
// the animation and only the hit trigger is on; at the death the bones go
// limp, the pelvis is thrown away from the attacker and spun for a while;
// when the spin ends the trigger comes back on and the parts drop to the dead
// bodies' layer. Before the body sinks it is frozen again. Each body's
// component derives from this and gives its operations its own names.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/time/sequence.h"
#include "game/core/body_removal.h"

namespace sv {
class Animator;
class Collider;
class Rigidbody;
}  // namespace sv

namespace game {

class Ragdoll : public sv::Component {
  SV_COMPONENT(Ragdoll)

  // The physics layer of dead bodies that have stopped rolling.
  static constexpr int kDeadLayer = 11;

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
  sv::WaitForSeconds pointFiveSecondDelay{0.5f};
  sv::WaitForSeconds oneSecondDelay{1.f};

  void Start() override;
  std::string ValidateContent() const override;

  // false: the animated body; true: limp, thrown away from `attackerPos`
  // (unless `push` is false) and spun.
  void Toggle(bool state, const sv::Vec3& attackerPos, bool push = true);
  // Frozen so that the body sinks with its root.
  void Freeze();
  void StopTorque();

 protected:
  // How the death throws the body.
  BodyRemoval::Push pushWay = BodyRemoval::Push::AlongGround;
  // How long after the spin the parts drop to the dead bodies' layer, and
  // whether the hit trigger drops with them.
  bool settlesAfterASecond = false;
  bool sensorDropsToo = false;
  // Whether freezing also untags the animated body.
  bool freezeUntags = true;
  // At the death, as the bones go limp.
  virtual void WentLimp() {}
  // Once the spin is over and the trigger is back, before the parts drop.
  virtual void Settled() {}

 private:
  sv::Sequence SpinIE();
};

}  // namespace game
