/*
 * Starts the avatar's attack sequence when a collider tagged "PreySensor" or "Vulture" touches the
 * trigger, while the controller's own state decides whether the contact counts.
 */
#include "game/avatar/player_first_sensor.h"

#include "engine/physics/collider.h"
#include "game/avatar/player_controller.h"

namespace game {

void PlayerFirstSensor::Describe(sv::TypeBuilder<PlayerFirstSensor>& t, const Twin&) {
  SV_FIELDS(t, attackerController, _collider);
  SV_OPS(t, EnableFirstCollider);
}

void PlayerFirstSensor::Awake() {
  if (!_collider) _collider = GetComponent<sv::Collider>();
  if (!attackerController) attackerController = GetComponentInParent<PlayerController>();
}

void PlayerFirstSensor::OnTriggerEnter(sv::Collider& other) {
  PlayerController* lion = attackerController.get();
  // Stay events repeat during a bite, so without the isAttacking test each would start another
  // Attack.
  if (!lion || lion->isAttacking || lion->isDead()) return;
  if (other.CompareTag("PreySensor") || other.CompareTag("Vulture")) StartSequence(lion->Attack());
}

void PlayerFirstSensor::OnTriggerStay(sv::Collider& other) { OnTriggerEnter(other); }

void PlayerFirstSensor::EnableFirstCollider() {
  if (sv::Collider* c = _collider.get()) c->SetEnabled(true);
}

}  // namespace game
