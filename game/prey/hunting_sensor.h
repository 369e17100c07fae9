#pragma once
// An animal's alarm trigger: a collider whose tag holds `attackerTag` that
// comes into it is reported to the animal's herd. Every kind's trigger is
// this one, registered under the kind's name with its herd field's name.
#include <string>

#include "engine/core/component.h"
#include "game/prey/herd_kinds.h"

namespace game {

class HerdManager;

class HuntingSensor : public sv::Component {
  SV_COMPONENT_VARIANTS(HuntingSensor, HerdKind)

  sv::Ref<HerdManager> herd;
  std::string attackerTag = "Attacker";

  void OnTriggerEnter(sv::Collider& other) override;
};

}  // namespace game
