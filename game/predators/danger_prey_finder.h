#pragma once
// A prey predator's nose: a corpse of the player's prey entering it sends
// the predator to fetch a piece, unless it carries one already.
#include "engine/core/component.h"
#include "game/core/world.h"

namespace game {

class DangerController;

class DangerPreyFinder : public sv::Component {
  SV_COMPONENT_VARIANTS(DangerPreyFinder, Twin)

  sv::Ref<DangerController> dangerController;

  void OnTriggerEnter(sv::Collider& other) override;
};

}  // namespace game
