#pragma once
// A volume that takes bullets out of the air: walls, the ground, the edges.
#include "engine/core/component.h"

namespace game {

class BulletDestroyer : public sv::Component {
  SV_COMPONENT(BulletDestroyer)

  void OnTriggerEnter(sv::Collider& other) override;
};

}  // namespace game
