#pragma once
// The mate's water trigger: she swims while inside a "Swim" volume.
#include "engine/core/component.h"

namespace sv {
class Collider;
}

namespace game {

class MotherController;

class MotherSwimSensor : public sv::Component {
  SV_COMPONENT(MotherSwimSensor)

  sv::Ref<MotherController> motherController;

  void OnTriggerStay(sv::Collider& other) override;
  void OnTriggerExit(sv::Collider& other) override;
};

}  // namespace game
