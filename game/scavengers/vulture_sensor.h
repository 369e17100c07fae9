#pragma once
// A vulture's damage trigger, tagged "Vulture" while it lives: the lion's
// bite kills it. It flashes and shakes the camera, pays its power to the
// lion a second later with a heal, and after six seconds the body sinks
// away and is switched off.
#include <string>

#include "engine/core/component.h"
#include "engine/time/sequence.h"
#include "game/core/damage_receiver.h"
#include "game/core/world.h"

namespace sv {
class Renderable;
}

namespace game {

class Avatar;
class InteractionHub;
class VultureController;

class VultureSensor : public sv::Component, public DamageReceiver {
  SV_COMPONENT_VARIANTS(VultureSensor, Twin)

  static constexpr float kShake = 0.7f;

  sv::Ref<VultureController> vultureController;
  sv::Ref<InteractionHub> playerSecondSensor;  // the lion's, which pays the reward
  float health = 1.f;
  int maxHealth = 10;
  bool isDead = false;
  int powerBonus = 25;
  sv::Ref<Avatar> playerController;  // healed after a kill
  std::string shineMaterial = "Shine";
  std::string normalMaterial;  // empty: the model's own colours
  sv::Ref<sv::Renderable> modelRederer;
  sv::WaitForSeconds sixSecondDelay{6.f};

  std::string ValidateContent() const override;

  void DangerTakesDamage(sv::Object& attackerT, float damage, int kind) override;
  // The lion's reward, a second after its kill.
  void CollectPowerWithDelay();

 private:
  sv::Sequence Disappear();
};

}  // namespace game
