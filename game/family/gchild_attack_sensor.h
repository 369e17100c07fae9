#pragma once
// A grown child's short attack range: a prey's sensor starts the attack, a
// corpse the walk to it.
#include "engine/core/component.h"
#include "game/core/world.h"

namespace sv {
class Collider;
}

namespace game {

class GrownChildController;

class GchildAttackSensor : public sv::Component {
  SV_COMPONENT_VARIANTS(GchildAttackSensor, Twin)

  sv::Ref<GrownChildController> gChildController;

  void OnTriggerEnter(sv::Collider& other) override;
};

}  // namespace game
