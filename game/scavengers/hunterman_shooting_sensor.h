#pragma once
// A hunterman's shooting range. The player's attack colliders ("PlayerAttacker")
// coming in start his aiming as this range's own sequence; once the last of
// them has left, his shooting stops. The lion carries two such colliders: one
// aiming runs while either is inside, so the fire rate does not double and
// one collider leaving while the other is still in does not stop it.
#include <vector>

#include "engine/core/component.h"
#include "game/core/world.h"

namespace game {

class Hunterman;

class HuntermanShootingSensor : public sv::Component {
  SV_COMPONENT_VARIANTS(HuntermanShootingSensor, Twin)

  sv::Ref<Hunterman> hunterman;

  void OnTriggerEnter(sv::Collider& other) override;
  void OnTriggerExit(sv::Collider& other) override;
  void OnDisable() override;

 private:
  std::vector<sv::Ref<sv::Collider>> inside_;
  sv::SequenceId aiming_;
};

}  // namespace game
