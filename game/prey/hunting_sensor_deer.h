#pragma once
// The alarm trigger of a deer: attackers are reported to its herd.
#include "game/prey/hunting_sensor.h"

namespace game {

class DeersManager;

class HuntingSensorDeer : public HuntingSensor {
  SV_COMPONENT(HuntingSensorDeer)

  sv::Ref<DeersManager> deersManager;

 protected:
  void ReportAttacker(sv::Ref<sv::Object> attacker) override;
};

}  // namespace game
