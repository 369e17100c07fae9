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
  RegisterStationTypes();
  sv::RegisterType<GrowMeatManager>();
  sv::RegisterTypeAs<MeatCatcher>("MeatCatcher", Twin{World::Lion});
  sv::RegisterType<MeatPlaceManager>();
  sv::RegisterType<DangerFighterReviveManager>();
}

}  // namespace game
