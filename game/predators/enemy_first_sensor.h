#pragma once
// A predator's reach: the lion's attack collider or a defender entering it
// makes the predator drop what it carries and turn on them.
#include "engine/core/component.h"
#include "game/core/world.h"

namespace game {

class DangerController;

class EnemyFirstSensor : public sv::Component {
  SV_COMPONENT_VARIANTS(EnemyFirstSensor, Twin)

  sv::Ref<DangerController> dangerController;

  void OnTriggerEnter(sv::Collider& other) override;
};

}  // namespace game
