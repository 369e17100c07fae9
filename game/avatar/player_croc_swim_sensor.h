#pragma once
// A small trigger of the crocodile: while a "Swim" volume stays in it the
// crocodile swims; when the volume leaves, it is back on land.
#include "engine/core/component.h"

namespace sv {
class Collider;
}

namespace game {

class PlayerController;

class PlayerCrocSwimSensor : public sv::Component {
  SV_COMPONENT(PlayerCrocSwimSensor)

  sv::Ref<PlayerController> playerControllerCroc;

  void Awake() override;
  void OnTriggerStay(sv::Collider& other) override;
  void OnTriggerExit(sv::Collider& other) override;
};

}  // namespace game
