/*
 * Passes the lion's entry into this trigger on to the crocodile as AttackPlayer; other colliders
 * are ignored, and without a linked controller nothing happens.
 */
#include "game/enemies/player_detector_enemy_croc.h"

#include "engine/physics/collider.h"
#include "game/enemies/enemy_croc_controller.h"

namespace game {

void PlayerDetectorEnemyCroc::Describe(sv::TypeBuilder<PlayerDetectorEnemyCroc>& t) {
  SV_FIELDS(t, crocController);
}

void PlayerDetectorEnemyCroc::OnTriggerEnter(sv::Collider& other) {
  if (!other.CompareTag("PlayerAttacker")) return;
  if (EnemyCrocController* croc = crocController.get()) croc->AttackPlayer();
}

}  // namespace game
