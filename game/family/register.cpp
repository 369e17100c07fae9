/*
 * Registers the family's components with the engine. A class that serves both worlds through a
 * Twin is registered twice, under its plain name for the lion world and with "Croc" added for the
 * crocodile world, so the name alone picks the variant.
 */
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
#include "game/family/swimmng_sensor.h"

namespace game {

void RegisterFamilyTypes() {
  // Registered once although it serves both worlds: its own `isCroc` field tells them apart, not a
  // Twin.
  sv::RegisterType<MotherController>();
  sv::RegisterType<MotherSensor>();
  sv::RegisterType<MotherSwimSensor>();
  sv::RegisterTypeAs<ChildController>("ChildController", Twin{World::Lion});
  sv::RegisterTypeAs<ChildController>("ChildControllerCroc", Twin{World::Croc});
  sv::RegisterType<CrocEggController>();
  sv::RegisterTypeAs<GrownChildController>("GrownChildController", Twin{World::Lion});
  sv::RegisterTypeAs<GrownChildController>("GrownChildControllerCroc", Twin{World::Croc});
  sv::RegisterTypeAs<HunterSensor>("HunterSensor", Twin{World::Lion});
  sv::RegisterTypeAs<HunterSensor>("HunterSensorCroc", Twin{World::Croc});
  sv::RegisterTypeAs<GchildAttackSensor>("GchildAttackSensor", Twin{World::Lion});
  sv::RegisterTypeAs<GchildAttackSensor>("GchildAttackSensorCroc", Twin{World::Croc});
  sv::RegisterType<SwimmngSensor>();
  sv::RegisterType<BreedOffer>();
}

}  // namespace game
