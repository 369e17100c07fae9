#pragma once
// A deer herd of the crocodile world. Like a zebra herd it refills at its
// first deer once the player is more than 30 units away; a herd down to one
// deer or none refills at once, at the manager's own place.
#include <vector>

#include "game/prey/refilling_herd_manager.h"

namespace game {

class DeersManager : public RefillingHerdManager {
  SV_COMPONENT(DeersManager)

  std::vector<sv::Ref<PreyController>> deerControllers;
  sv::Ref<sv::Object> deer;  // template of the herd's deer
  sv::Ref<sv::Object> deerIns;

  // The alarm of one deer's trigger.
  void AttackerIsNearForDeers(sv::Ref<sv::Object> attacker, sv::Ref<sv::Object> theZebra);
  // A deer of the herd has died; the refill is checked 2 s later.
  void DeerRemover();
  void CheckNumberOfDeers();

 protected:
  std::vector<sv::Ref<PreyController>>& Animals() override { return deerControllers; }
  sv::Object* Template() const override { return deer.get(); }
  void SetLastCopy(sv::Object* copy) override { deerIns = copy; }
};

}  // namespace game
