/*
 * Sends the crocodile after the first "PlayerAttacker" contact and then disables its own collider.
 * Nothing in this class enables it again.
 */
#include "game/enemies/big_detector_croc_enemy.h"

#include "engine/physics/collider.h"
#include "game/enemies/enemy_croc_controller.h"

namespace game {

void BigDetectorCrocEnemy::Describe(sv::TypeBuilder<BigDetectorCrocEnemy>& t) {
  SV_FIELDS(t, crocController, thisCollider);
}

void BigDetectorCrocEnemy::Awake() {
  // A collider already set is kept; only an empty reference is filled from this object.
  if (!thisCollider) thisCollider = GetComponent<sv::Collider>();
}

void BigDetectorCrocEnemy::OnTriggerEnter(sv::Collider& other) {
  if (!other.CompareTag("PlayerAttacker")) return;
  if (EnemyCrocController* croc = crocController.get()) croc->WalkToPlayer();
  if (sv::Collider* own = thisCollider.get()) own->SetEnabled(false);
}

}  // namespace game
