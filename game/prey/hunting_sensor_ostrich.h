#pragma once
// The alarm trigger of an ostrich: attackers are reported to its herd.
#include "game/prey/hunting_sensor.h"

namespace game {

class OstrichesManager;

class HuntingSensorOstrich : public HuntingSensor {
  SV_COMPONENT(HuntingSensorOstrich)

  sv::Ref<OstrichesManager> ostrichesManager;

 protected:
  void ReportAttacker(sv::Ref<sv::Object> attacker) override;
};

}  // namespace game
