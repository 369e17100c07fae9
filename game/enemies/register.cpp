/*
 * Hands the enemy component types to the engine's type registry in one call. A type added to the
 * list also needs its header above, so that the template sees the full class.
 */
#include "game/enemies/register.h"

#include "game/enemies/bear_controller.h"
#include "game/enemies/big_detector_croc_enemy.h"
#include "game/enemies/enemy_controller.h"
#include "game/enemies/enemy_croc_controller.h"
#include "game/enemies/enemy_raids.h"
#include "game/enemies/giant.h"
#include "game/enemies/player_detector_enemy_croc.h"

namespace game {

void RegisterEnemiesTypes() {
  sv::RegisterType<EnemyController>();
  sv::RegisterType<EnemyRaids>();
  sv::RegisterType<EnemyCrocController>();
  sv::RegisterType<BigDetectorCrocEnemy>();
  sv::RegisterType<PlayerDetectorEnemyCroc>();
  sv::RegisterType<BearController>();
  sv::RegisterType<Giant>();
}

}  // namespace game
