#pragma once
// A human's limp body at death, for tribesmen and huntermen alike
// (game/core/ragdoll.h): thrown straight away from the attacker, height too.
#include "game/core/ragdoll.h"

namespace game {

// The operation names each human's ragdoll goes by.
struct RagdollNames {
  const char* freeze = "TribeRagdollToDisappear";
};

class TribeRagdoll : public Ragdoll {
  SV_COMPONENT_VARIANTS(TribeRagdoll, RagdollNames)

  TribeRagdoll() {
    attackerPower = 50.f;
    rolling = true;
    pushWay = BodyRemoval::Push::Straight;
  }

  // false: the animated body; true: limp, thrown away from `attackerPos`.
  void ToggleTribeRagdoll(bool state, const sv::Vec3& attackerPos) { Toggle(state, attackerPos); }
  // Frozen so that the body sinks with its root.
  void TribeRagdollToDisappear() { Freeze(); }
};

}  // namespace game
