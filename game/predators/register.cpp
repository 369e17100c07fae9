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
  sv::RegisterType<DangerController>();
  sv::RegisterType<EnemyFirstSensor>();
  sv::RegisterType<DangerSensor>();
  sv::RegisterType<DangerRagdoll>();
  sv::RegisterType<DangerPreyFinder>();
  sv::RegisterType<DangerManager>();
  sv::RegisterType<FirstDangerWarner>();
  sv::RegisterType<DangerFighterController>();
  sv::RegisterType<DangerFighterDetector>();
}

}  // namespace game
