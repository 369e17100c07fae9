#pragma once
// A predator's (or a huge prey's) limp body: the shared ragdoll, which at the
// death also switches off the damage trigger and the body's own collider, so
// that nothing hits or blocks the falling body until it has stopped rolling;
// a second after the spin all its parts, the trigger too, drop to the dead
// bodies' layer. A huge prey goes limp where it stands, without the push.
#include <string>

#include "game/core/ragdoll.h"

namespace game {

class DangerRagdoll : public Ragdoll {
  SV_COMPONENT(DangerRagdoll)

  sv::Ref<sv::Collider> mainCollider;
  sv::Ref<sv::Rigidbody> mainRigidbody;

  DangerRagdoll();
  std::string ValidateContent() const override;

  // false: animated; true: limp, pushed from `attackerPos` and spun.
  void ToggleDangerRagdoll(bool state, const sv::Vec3& attackerPos) { Toggle(state, attackerPos); }
  // The same without the push.
  void ToggleHugePreyRagdoll(bool state, const sv::Vec3& attackerPos) {
    Toggle(state, attackerPos, false);
  }
  // Freezes the body so that it can sink with its root.
  void DangerRagdollToDisappear() { Freeze(); }

 protected:
  void WentLimp() override;
};

}  // namespace game
