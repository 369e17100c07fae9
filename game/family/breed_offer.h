#pragma once
// The breeding offer at the bought breed place: its panel shows while the
// lion stands there.
#include "engine/core/component.h"

namespace sv {
class Collider;
}

namespace game {

class BreedOffer : public sv::Component {
  SV_COMPONENT(BreedOffer)

  sv::Ref<sv::Object> breedPanel;

  void OnTriggerEnter(sv::Collider& other) override;
  void OnTriggerExit(sv::Collider& other) override;
  void OnDisable() override;
};

}  // namespace game
