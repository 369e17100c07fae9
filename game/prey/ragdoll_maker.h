#pragma once
// Switches a prey between its animated body and a physical ragdoll
// (game/core/ragdoll.h); when the spin of its death ends, its herd is told
// that one of its animals is gone.
#include "game/core/ragdoll.h"

namespace game {

class HerdManager;

class RagdollMaker : public Ragdoll {
  SV_COMPONENT(RagdollMaker)

  // The physics layer of dead bodies that have stopped rolling.
  static constexpr int kCorpseLayer = kDeadLayer;

  // The herd of this animal; without one the roll just ends.
  sv::Ref<HerdManager> zebrasManager;
  sv::Ref<HerdManager> deersManager;
  bool itsZebra = true;
  bool itsDeer = false;

  // false: animated body; true: ragdoll thrown away from `attackerPos`.
  void ToggleRagdoll(bool state, const sv::Vec3& attackerPos) { Toggle(state, attackerPos); }
  // Freezes the ragdoll so the corpse can be sunk with its root.
  void RagdollToDisappear() { Freeze(); }

 protected:
  void Settled() override;
};

}  // namespace game
