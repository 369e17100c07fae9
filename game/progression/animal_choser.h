#pragma once
// The world-choice zone of the lion world: the player standing in it sees
// the button that offers the other world.
#include "engine/core/component.h"
#include "game/core/player_volumes.h"

namespace sv {
class Collider;
}

namespace game {

class AnimalChoser : public sv::Component {
  SV_COMPONENT(AnimalChoser)

  sv::Ref<sv::Object> animalChoserButton;

  void OnTriggerEnter(sv::Collider& other) override;
  void OnTriggerExit(sv::Collider& other) override;

 private:
  // The player is in the zone while either of its volumes is.
  PlayerVolumes playerVolumes_;
};

}  // namespace game
