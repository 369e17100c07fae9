/*
 * Registers the interaction components under their type names. A class that lives in both worlds
 * is registered twice, the second time with a Croc suffix, and its Twin value tells the two apart.
 */
#include "game/interaction/register.h"

#include "game/interaction/danger_fighter_revive_manager.h"
#include "game/interaction/grow_meat_manager.h"
#include "game/interaction/meat_catcher.h"
#include "game/interaction/meat_place_manager.h"
#include "game/interaction/player_second_sensor.h"
#include "game/interaction/station_kinds.h"

namespace game {

void RegisterInteractionTypes() {
  sv::RegisterTypeAs<PlayerSecondSensor>("PlayerSecondSensor", Twin{World::Lion});
  sv::RegisterTypeAs<PlayerSecondSensor>("PlayerSecondSensorCroc", Twin{World::Croc});
  // The stations come from their own table, where one class takes nine names.
  RegisterStationTypes();
  sv::RegisterTypeAs<GrowMeatManager>("GrowMeatManager", Twin{World::Lion});
  sv::RegisterTypeAs<GrowMeatManager>("GrowMeatManagerCroc", Twin{World::Croc});
  sv::RegisterTypeAs<MeatCatcher>("MeatCatcher", Twin{World::Lion});
  sv::RegisterTypeAs<MeatCatcher>("MeatCatcherCroc", Twin{World::Croc});
  // Has no Twin and no second name, so it is registered once for both worlds.
  sv::RegisterType<MeatPlaceManager>();
  sv::RegisterTypeAs<DangerFighterReviveManager>("DangerFighterReviveManager", Twin{World::Lion});
  sv::RegisterTypeAs<DangerFighterReviveManager>("DangerFighterReviveManagerCroc",
                                                 Twin{World::Croc});
}

}  // namespace game
