#pragma once
// The enemy crocodile's large detector: the lion coming near wakes it. The
// detector then switches itself off until the crocodile is home again, so it
// wakes it once per stay at home.
#include "engine/core/component.h"

namespace sv {
class Collider;
}

namespace game {

class EnemyCrocController;

class BigDetectorCrocEnemy : public sv::Component {
  SV_COMPONENT(BigDetectorCrocEnemy)

  sv::Ref<EnemyCrocController> crocController;
  sv::Ref<sv::Collider> thisCollider;

  void Awake() override;
  void OnTriggerEnter(sv::Collider& other) override;
};

}  // namespace game
