#pragma once
// What other parts ask of the player's avatar (the camera director restarts
// it after a scripted moment, the progression manager puts it back at the
// start after a death, the upgrade panel when the lion walks off, the
// threats that hurt or heal it). The
// avatar's library links theirs, so they reach it through this base it
// derives from.
#include "engine/time/sequence.h"
#include "game/core/ground_fitter.h"
#include "game/core/killer.h"

namespace game {

class Avatar : public GroundFitter {
  SV_COMPONENT(Avatar)

  // Holds the player still until StartMovement.
  virtual void StopMovement() = 0;
  // Lets the player steer again.
  virtual void StartMovement() = 0;
  // Full health and energy, back at the start, camera at its first place.
  virtual void ResetPlayerController() = 0;
  // The same, and the guidance arrow points at the mate while that lesson is open.
  virtual void StartMovementWithTutorial() = 0;
  // The breeding walk to the hide place with the mate; it ends with the
  // manager's CreateChild. The caller runs it.
  virtual sv::Sequence StartBreedingProcessIE() = 0;
  // That walk was stopped before the birth (the lion died on it).
  virtual void EndBreedingWalk() {}
  // The heal a threat's kill gives.
  virtual void IncreaseHealth() = 0;
  // Tutorial lessons the guidance arrow marks as done when it resumes.
  virtual void SetMotherTutIsDone() {}
  virtual void SetFirstChildIsBorn() {}
  // A threat's blow, in health points. A stand-in avatar that cannot be
  // hurt may leave it as it is.
  virtual void PlayerLoseHealth(float) {}
  // A heavy blow's push, an impulse along the ground: the avatar's body is
  // moved by code, so it slides clear itself rather than through its physics.
  virtual void ThrowClear(const sv::Vec3&) {}
  // The same blow, saying what dealt it, for the death screen.
  virtual void PlayerLoseHealthFrom(float amount, Killer) { PlayerLoseHealth(amount); }
  // Down and waiting for a revival or a restart.
  virtual bool isDead() const { return false; }
};

}  // namespace game
