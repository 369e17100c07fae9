#pragma once
// Clears away the shards that fall into its trigger.
#include "engine/core/component.h"

namespace game {

class DisableObjects : public sv::Component {
  SV_COMPONENT(DisableObjects)

  void OnTriggerEnter(sv::Collider& other) override;
};

}  // namespace game
