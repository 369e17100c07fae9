#pragma once
// The attack-range trigger in front of the lion: prey or a vulture in reach
// starts a bite, unless one is already under way. One that stays in reach
// after a missed bite starts the next.
#include "engine/core/component.h"
#include "game/core/world.h"

namespace sv {
class Collider;
}

namespace game {

class PlayerController;

class PlayerFirstSensor : public sv::Component {
  SV_COMPONENT_VARIANTS(PlayerFirstSensor, Twin)

  sv::Ref<PlayerController> attackerController;
  sv::Ref<sv::Collider> _collider;

  void Awake() override;
  void OnTriggerEnter(sv::Collider& other) override;
  void OnTriggerStay(sv::Collider& other) override;

  // Nothing in the game switches the trigger off; this is for scene bindings.
  void EnableFirstCollider();
};

}  // namespace game
