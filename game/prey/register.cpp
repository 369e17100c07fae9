/*
 * Registers the prey components with the engine. One manager class and one sensor class serve each
 * entry of kHerdKinds under that entry's names, so a kind added to the table needs no line here;
 * the huge prey controller is registered once per world.
 */
#include "game/prey/register.h"

#include "game/prey/herd_manager.h"
#include "game/prey/huge_prey_controller.h"
#include "game/prey/hunting_sensor.h"
#include "game/prey/prey_controller.h"
#include "game/prey/prey_dangers_manager.h"
#include "game/prey/prey_sensor.h"
#include "game/prey/ragdoll_maker.h"

namespace game {

void RegisterPreyTypes() {
  sv::RegisterType<PreyController>();
  sv::RegisterType<PreySensor>();
  sv::RegisterType<RagdollMaker>();
  for (const HerdKind& kind : kHerdKinds) {
    sv::RegisterTypeAs<HerdManager>(kind.manager, kind);
    sv::RegisterTypeAs<HuntingSensor>(kind.sensor, kind);
  }
  sv::RegisterType<PreyDangersManager>();
  sv::RegisterTypeAs<HugePreyController>("HugePreyController", Twin{World::Lion});
  sv::RegisterTypeAs<HugePreyController>("HugePreyControllerCroc", Twin{World::Croc});
}

}  // namespace game
