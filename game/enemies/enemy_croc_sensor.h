#pragma once
// The enemy crocodile's damage: a trigger volume tagged "DangerSensor" that
// takes the lion's blows (and a defender's), fills the health bar, and at
// 0.05 or less kills the crocodile once: its controller hears CrocIsDead and
// is removed, and a lion's kill pays the crocodile's bonus a second later and
// heals the lion. The predators' own damage sensor serves the same way.
#include <string>

#include "engine/core/component.h"
#include "game/core/damage_receiver.h"

namespace sv {
class Image;
}

namespace game {

class EnemyCrocController;
class GameManager;
class PlayerController;
class PlayerSecondSensor;

class EnemyCrocSensor : public sv::Component, public DamageReceiver {
  SV_COMPONENT(EnemyCrocSensor)

  sv::Ref<EnemyCrocController> enemyCrocController;
  sv::Ref<PlayerSecondSensor> playerSecondSensor;
  sv::Ref<PlayerController> playerController;
  sv::Ref<GameManager> gameManager;
  float health = 1.f;
  int maxHealth = 100;
  bool isDead = false;
  int powerBonus = 25;
  int hugePreyNormalBonus = 10;
  std::string hugePreyname = "Crocodile";
  sv::Ref<sv::Image> healthLineImage;
  sv::Ref<sv::Object> hugePreyHealthCanvas;

  void Awake() override;
  std::string ValidateContent() const override;
  void DangerTakesDamage(sv::Object& attacker, float damage, int kind) override;
  void CollectPowerWithDelay();
};

}  // namespace game
