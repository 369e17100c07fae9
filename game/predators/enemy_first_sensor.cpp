/*
 * Turns a trigger entry into an order for one DangerController. The tag of the entering collider
 * picks which of the two attacks is called.
 */
#include "game/predators/enemy_first_sensor.h"

#include "engine/physics/collider.h"
#include "game/predators/danger_controller.h"

namespace game {

void EnemyFirstSensor::Describe(sv::TypeBuilder<EnemyFirstSensor>& t, const Twin& twin) {
  t.Field(TwinName(twin, "dangerController").c_str(), &EnemyFirstSensor::dangerController);
}

void EnemyFirstSensor::OnTriggerEnter(sv::Collider& other) {
  DangerController* danger = dangerController.get();
  if (!danger) return;
  const bool player = other.CompareTag("PlayerAttacker");
  // Any other tag ends here, so the predator keeps its meat and starts nothing.
  if (!player && !other.CompareTag("DangerFighter")) return;
  // The meat falls before the predator turns on whoever came.
  if (danger->hasMeat) danger->DropTheMeat();
  if (player) {
    danger->AttackPlayer();
  } else {
    danger->AttackDangerFighter();
  }
}

}  // namespace game
