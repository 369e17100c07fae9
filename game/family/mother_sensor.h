#pragma once
// The mate's trigger: a predator starts her fight (until she stops fighting);
// while she may follow, the lion starts her following and the breed place
// sends her to sleep there.
#include "engine/core/component.h"
#include "engine/time/sequence.h"

namespace sv {
class Collider;
}

namespace game {

class MotherController;

class MotherSensor : public sv::Component {
  SV_COMPONENT(MotherSensor)

  sv::Ref<MotherController> motherController;
  bool following = false;
  bool dontFight = false;
  sv::Ref<sv::Collider> sensorCollider;
  sv::WaitForSeconds oneSecondDelay{1.f};

  void Awake() override;
  void OnTriggerEnter(sv::Collider& other) override;
  // Off, 1 s, on again: a lion already inside is then a fresh contact.
  sv::Sequence ToggleCollider();
  void EnableSensor(bool on);
};

}  // namespace game
