/*
 * Binds the component classes to the type names they are known by. Most classes go in twice, under
 * a plain name with a Lion Twin and under a name ending in "Croc" with a Croc Twin, so one class
 * serves both worlds. DangerRagdoll and FirstDangerWarner go in once, without a Twin.
 */
#include "game/predators/register.h"

#include "game/predators/danger_controller.h"
#include "game/predators/danger_fighter_controller.h"
#include "game/predators/danger_fighter_detector.h"
#include "game/predators/danger_manager.h"
#include "game/predators/danger_prey_finder.h"
#include "game/predators/danger_ragdoll.h"
#include "game/predators/danger_sensor.h"
#include "game/predators/enemy_first_sensor.h"
#include "game/predators/first_danger_warner.h"

namespace game {

void RegisterPredatorTypes() {
  sv::RegisterTypeAs<DangerController>("DangerController", Twin{World::Lion});
  sv::RegisterTypeAs<DangerController>("DangerControllerCroc", Twin{World::Croc});
  // The Twin also reaches Describe, where EnemyFirstSensor builds the name of its dangerController
  // field from it, so the value has to fit the type name beside it.
  sv::RegisterTypeAs<EnemyFirstSensor>("EnemyFirstSensor", Twin{World::Lion});
  sv::RegisterTypeAs<EnemyFirstSensor>("EnemyFirstSensorCroc", Twin{World::Croc});
  sv::RegisterTypeAs<DangerSensor>("DangerSensor", Twin{World::Lion});
  sv::RegisterTypeAs<DangerSensor>("DangerSensorCroc", Twin{World::Croc});
  sv::RegisterType<DangerRagdoll>();
  sv::RegisterTypeAs<DangerPreyFinder>("DangerPreyFinder", Twin{World::Lion});
  sv::RegisterTypeAs<DangerPreyFinder>("DangerPreyFinderCroc", Twin{World::Croc});
  sv::RegisterTypeAs<DangerManager>("DangerManager", Twin{World::Lion});
  sv::RegisterTypeAs<DangerManager>("DangerManagerCroc", Twin{World::Croc});
  // Its Describe takes no Twin, so there is one set of field names.
  sv::RegisterType<FirstDangerWarner>();
  sv::RegisterTypeAs<DangerFighterController>("DangerFighterController", Twin{World::Lion});
  sv::RegisterTypeAs<DangerFighterController>("DangerFighterControllerCroc", Twin{World::Croc});
  sv::RegisterTypeAs<DangerFighterDetector>("DangerFighterDetector", Twin{World::Lion});
  sv::RegisterTypeAs<DangerFighterDetector>("DangerFighterDetectorCroc", Twin{World::Croc});
}

}  // namespace game
