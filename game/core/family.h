#pragma once
// What the progression manager asks of the family: the family's library links
// the manager's, so the manager reaches the cubs and the mate through these
// bases they derive from.
#include "engine/core/component.h"
#include "engine/time/sequence.h"

namespace game {

// A cub in the roster.
class Cub : public sv::Component {
  SV_COMPONENT(Cub)

  // The newborn's walk from its birth to the waiting place; the caller runs it.
  virtual sv::Sequence GotoMeatPlace(sv::Ref<sv::Object> afterBirthT) = 0;
  // This cub may take meat now.
  virtual void EnableChildCollider() = 0;
  virtual void SetNumberOfEatenMeats(int n) = 0;
  // The root the roster is judged by: an inactive one has grown up.
  virtual sv::Object* Root() = 0;
};

// The mate.
class Mate : public sv::Component {
  SV_COMPONENT(Mate)

  virtual void MotherGoToHidePlace() = 0;
  virtual void MotherReachedHidePlace() = 0;
  // Starts her walk back to the breed place after a birth.
  virtual void StartMotherNeedsSleep() = 0;
  virtual sv::Object* Container() = 0;
  // Asleep beside the breed place at once (a resumed tutorial past her lesson).
  virtual void SetMotherNextToBreedPlace() {}
};

}  // namespace game
