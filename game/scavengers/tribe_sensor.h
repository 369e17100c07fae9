#pragma once
// A tribesman's damage trigger, tagged "Tribe" so that the lion strikes it.
// Each hit costs damage / maxHealth of its health, flashes the body and
// shakes the camera; at 0.05 or less it dies once: untagged, every step of
// the tribesman stopped, limp and thrown away from the hitter, its power paid
// a second later, and six seconds later it sinks out of sight.
#include <string>

#include "engine/core/component.h"
#include "engine/time/sequence.h"
#include "game/core/damage_receiver.h"
#include "game/core/world.h"

namespace sv {
class Renderable;
}

namespace game {

class GameManager;
class InteractionHub;
class PlayerController;
class TribeController;
class TribeRagdoll;

class TribeSensor : public sv::Component, public DamageReceiver {
  SV_COMPONENT_VARIANTS(TribeSensor, Twin)

  static constexpr float kShakeStress = 0.7f;

  sv::Ref<TribeController> tribeController;
  sv::Ref<TribeRagdoll> tribeRagdoll;
  // The player's interaction sensor, which pays the reward.
  sv::Ref<InteractionHub> playerSecondSensor;
  float health = 1.f;
  float maxHealth = 100.f;
  bool isDead = false;
  int powerBonus = 25;
  sv::Ref<PlayerController> playerController;
  std::string shineMaterial = "Shine";
  std::string normalMaterial;  // empty: the model's own colours
  sv::Ref<sv::Renderable> modelRederer;
  sv::WaitForSeconds sixSecondDelay{6.f};
  sv::WaitForSeconds pointOneSecondDelay{0.1f};
  sv::Ref<GameManager> gameManager;

  void Awake() override;
  std::string ValidateContent() const override;

  // `kind` is not used: every hitter hurts alike.
  void DangerTakesDamage(sv::Object& attacker, float damage, int kind) override;
  void CollectPowerWithDelay();

 private:
  sv::Sequence Disappear();
};

}  // namespace game
