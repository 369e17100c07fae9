#pragma once
// The enemy crocodile's close detector, armed by its lunge: the lion inside
// it turns the approach into a running attack.
#include "engine/core/component.h"

namespace sv {
class Collider;
}

namespace game {

class EnemyCrocController;

class PlayerDetectorEnemyCroc : public sv::Component {
  SV_COMPONENT(PlayerDetectorEnemyCroc)

  sv::Ref<EnemyCrocController> crocController;

  void OnTriggerEnter(sv::Collider& other) override;
};

}  // namespace game
