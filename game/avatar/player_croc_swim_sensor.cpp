/*
 * Passes contact with colliders tagged "Swim" on to the crocodile's controller, which ignores a
 * repeated call, so a stay event may ask for swimming again and again.
 */
#include "game/avatar/player_croc_swim_sensor.h"

#include "engine/physics/collider.h"
#include "game/avatar/player_controller.h"

namespace game {

void PlayerCrocSwimSensor::Describe(sv::TypeBuilder<PlayerCrocSwimSensor>& t) {
  SV_FIELDS(t, playerControllerCroc);
}

void PlayerCrocSwimSensor::Awake() {
  if (!playerControllerCroc) playerControllerCroc = GetComponentInParent<PlayerController>();
}

void PlayerCrocSwimSensor::OnTriggerStay(sv::Collider& other) {
  if (!other.CompareTag("Swim")) return;
  if (PlayerController* croc = playerControllerCroc.get()) croc->Swimming();
}

// With two overlapping volumes, leaving one ends the swim until the other's next stay event.
void PlayerCrocSwimSensor::OnTriggerExit(sv::Collider& other) {
  if (!other.CompareTag("Swim")) return;
  if (PlayerController* croc = playerControllerCroc.get()) croc->NotSwimming();
}

}  // namespace game
