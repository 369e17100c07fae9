#pragma once
// A zebra herd of the lion world. It runs and calms down as every herd does,
// and once dead zebras have thinned it out it refills at its first zebra,
// but only while the player is more than 30 units from that zebra.
#include <vector>

#include "game/prey/refilling_herd_manager.h"

namespace game {

class ZebrasManager : public RefillingHerdManager {
  SV_COMPONENT(ZebrasManager)

  std::vector<sv::Ref<PreyController>> zebraControllers;
  sv::Ref<sv::Object> zebra;  // template of the herd's zebras
  sv::Ref<sv::Object> zebraIns;

  // The alarm of one zebra's trigger.
  void AttackerIsNearForZebras(sv::Ref<sv::Object> attacker, sv::Ref<sv::Object> theZebra);
  // A zebra of the herd has died; the refill is checked 2 s later.
  void ZebraRemover();
  void CheckNumberOfZebras();

 protected:
  std::vector<sv::Ref<PreyController>>& Animals() override { return zebraControllers; }
  sv::Object* Template() const override { return zebra.get(); }
  void SetLastCopy(sv::Object* copy) override { zebraIns = copy; }
};

}  // namespace game
