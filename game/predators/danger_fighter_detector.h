#pragma once
// The defender's eyes: a predator's living damage trigger entering this
// volume starts the defender's fight against it, run here.
#include "engine/core/component.h"
#include "game/core/world.h"

namespace game {

class DangerFighterController;

class DangerFighterDetector : public sv::Component {
  SV_COMPONENT_VARIANTS(DangerFighterDetector, Twin)

  sv::Ref<DangerFighterController> dangerFighterController;

  void OnTriggerEnter(sv::Collider& other) override;
};

}  // namespace game
