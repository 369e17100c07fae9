#pragma once
// The alarm trigger of a buffalo: attackers are reported to its herd.
#include "game/prey/hunting_sensor.h"

namespace game {

class BuffalosManager;

class HuntingSensorBuffalo : public HuntingSensor {
  SV_COMPONENT(HuntingSensorBuffalo)

  sv::Ref<BuffalosManager> buffalosManager;

 protected:
  void ReportAttacker(sv::Ref<sv::Object> attacker) override;
};

}  // namespace game
