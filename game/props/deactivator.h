#pragma once
// Switches its own object off when a power catcher reaches its trigger.
#include "engine/core/component.h"

namespace game {

class Deactivator : public sv::Component {
  SV_COMPONENT(Deactivator)

  void OnTriggerEnter(sv::Collider& other) override;
};

}  // namespace game
