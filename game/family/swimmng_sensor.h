#pragma once
// A crocodile grown child's water trigger: it swims while inside a "Swim" volume.
#include "engine/core/component.h"

namespace sv {
class Collider;
}

namespace game {

class GrownChildController;

class SwimmngSensor : public sv::Component {
  SV_COMPONENT(SwimmngSensor)

  sv::Ref<GrownChildController> gChildControllerCroc;

  void OnTriggerStay(sv::Collider& other) override;
  void OnTriggerExit(sv::Collider& other) override;
};

}  // namespace game
