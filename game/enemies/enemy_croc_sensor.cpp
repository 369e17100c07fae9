/*
 * Turns blows into lost health and, once, into the crocodile's death and its reward. Health is
 * kept as a share of 1 that also fills the bar directly. The killer decides the payment: a
 * defender's kill pays power at once through the manager, while the lion's goes through the
 * delayed CollectPowerWithDelay, which looks up whether this prey was killed before.
 */
#include "game/enemies/enemy_croc_sensor.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/sdk/camera_shake.h"
#include "engine/ui/camera.h"
#include "engine/ui/image.h"
#include "game/avatar/player_controller.h"
#include "game/core/keys.h"
#include "game/core/store_access.h"
#include "game/core/ui_helpers.h"
#include "game/core/world.h"
#include "game/enemies/enemy_croc_controller.h"
#include "game/interaction/player_second_sensor.h"
#include "game/progression/game_manager.h"

namespace game {

void EnemyCrocSensor::Describe(sv::TypeBuilder<EnemyCrocSensor>& t) {
  SV_FIELDS(t, enemyCrocController, playerSecondSensor, playerController, gameManager, health,
            maxHealth, isDead, powerBonus, hugePreyNormalBonus, hugePreyname, healthLineImage,
            hugePreyHealthCanvas);
  SV_OPS(t, CollectPowerWithDelay);
}

std::string EnemyCrocSensor::ValidateContent() const {
  // DangerTakesDamage divides by maxHealth, so zero must be kept out.
  if (maxHealth < 1) return "maxHealth must be at least 1";
  if (powerBonus < 0 || hugePreyNormalBonus < 0) return "bonuses must not be negative";
  // The name becomes part of the store key that remembers the first kill, so only listed names
  // pass.
  for (const char* known : keys::kHugePreyNames) {
    if (hugePreyname == known) return {};
  }
  return "hugePreyname must name a huge prey with a bonus key";
}

void EnemyCrocSensor::Awake() {
  if (!gameManager) gameManager = scene().FindObjectOfType<GameManager>();
}

void EnemyCrocSensor::DangerTakesDamage(sv::Object&, float damage, int kind) {
  // A NaN would make the death test below fail to return and kill the crocodile with one blow.
  if (isDead || !std::isfinite(damage)) return;
  const bool fighter = kind != 0;
  // With maxHealth at 100, a blow of 25 takes 0.25, so a full crocodile dies on the fourth.
  health -= damage / static_cast<float>(maxHealth);
  if (!fighter) {
    if (sv::Camera* cam = sv::Camera::main(scene())) {
      if (auto* shake = cam->GetComponent<sv::CameraShake>()) shake->InduceStress(1.f);
    }
  }
  if (sv::Image* bar = healthLineImage.get()) bar->SetFillAmount(health);
  if (health > 0.05f) return;
  isDead = true;
  if (fighter) {
    if (GameManager* gm = gameManager.get()) gm->PlayerRecivePower(powerBonus);
  } else {
    Invoke("CollectPowerWithDelay", 1.f);
  }
  gameObject().tag = "Untagged";
  gameObject().name = "Dead";
  Show(hugePreyHealthCanvas, false);
  // Only the controller is removed, after it has heard of the death; this sensor is left in place
  // for the delayed payment.
  if (EnemyCrocController* croc = enemyCrocController.get()) {
    croc->CrocIsDead();
    scene().Destroy(croc);
  }
}

void EnemyCrocSensor::CollectPowerWithDelay() {
  sv::KeyValueStore& store = Store(*this);
  const std::string key = KeyOf(WorldOf(*this), hugePreyname + keys::BigBonusSuffix);
  // The first kill under this key pays powerBonus (25 by default), later ones hugePreyNormalBonus
  // (10). Crocodiles sharing a name and world share the flag.
  const bool first = store.GetInt(key, 0) == 0;
  if (PlayerSecondSensor* sensor = playerSecondSensor.get()) {
    sensor->CollectPower(first ? powerBonus : hugePreyNormalBonus,
                         sv::Ref<sv::Object>(&gameObject()));
  }
  if (first) store.SetInt(key, 1);
  if (PlayerController* lion = playerController.get()) lion->IncreaseHealth();
}

}  // namespace game
