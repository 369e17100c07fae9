/*
 * Registers this spawner's own three fields; the releasing is inherited from Spawner.
 */
#include "game/prey/prey_dangers_manager.h"

namespace game {

void PreyDangersManager::Describe(sv::TypeBuilder<PreyDangersManager>& t) {
  t.Inherit<Spawner>();
  SV_FIELDS(t, preyDangers, preyDangerIndex, preyDangerIns);
}

}  // namespace game
