#include "game/family/register.h"

#include "game/family/breed_offer.h"
#include "game/family/child_controller.h"
#include "game/family/croc_egg_controller.h"
#include "game/family/gchild_attack_sensor.h"
#include "game/family/grown_child_controller.h"
#include "game/family/hunter_sensor.h"
#include "game/family/mother_controller.h"
#include "game/family/mother_sensor.h"
#include "game/family/mother_swim_sensor.h"

namespace game {

void RegisterFamilyTypes() {
  sv::RegisterType<MotherController>();
  sv::RegisterType<MotherSensor>();
  sv::RegisterType<MotherSwimSensor>();
  sv::RegisterTypeAs<ChildController>("ChildController", Twin{World::Lion});
  sv::RegisterTypeAs<ChildController>("ChildControllerCroc", Twin{World::Croc});
  sv::RegisterType<CrocEggController>();
  sv::RegisterType<GrownChildController>();
  sv::RegisterType<HunterSensor>();
  sv::RegisterType<GchildAttackSensor>();
  sv::RegisterType<BreedOffer>();
}

}  // namespace game
