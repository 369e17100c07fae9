#pragma once
// A grown child's wide hunting range: a prey's sensor entering it starts the run.
#include "engine/core/component.h"
#include "game/core/world.h"

namespace sv {
class Collider;
}

namespace game {

class GrownChildController;

class HunterSensor : public sv::Component {
  SV_COMPONENT_VARIANTS(HunterSensor, Twin)

  sv::Ref<GrownChildController> gChildController;

  void OnTriggerEnter(sv::Collider& other) override;
};

}  // namespace game
