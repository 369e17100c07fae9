#pragma once
// The alarm trigger of a zebra: attackers are reported to its herd.
#include "game/prey/hunting_sensor.h"

namespace game {

class ZebrasManager;

class HuntingSensorZebra : public HuntingSensor {
  SV_COMPONENT(HuntingSensorZebra)

  sv::Ref<ZebrasManager> zebrasManager;

 protected:
  void ReportAttacker(sv::Ref<sv::Object> attacker) override;
};

}  // namespace game
