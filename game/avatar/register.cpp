/*
 * Registers the avatar components under their type names. The controller and the first sensor are
 * registered once for each world, so one class serves both and its Twin tells Describe which world
 * is meant.
 */
#include "game/avatar/register.h"

#include "game/avatar/croc_reciever_sensor.h"
#include "game/avatar/player_controller.h"
#include "game/avatar/player_croc_swim_sensor.h"
#include "game/avatar/player_first_sensor.h"

namespace game {

void RegisterAvatarTypes() {
  sv::RegisterTypeAs<PlayerController>("PlayerController", Twin{World::Lion});
  sv::RegisterTypeAs<PlayerController>("PlayerControllerCroc", Twin{World::Croc});
  sv::RegisterTypeAs<PlayerFirstSensor>("PlayerFirstSensor", Twin{World::Lion});
  sv::RegisterTypeAs<PlayerFirstSensor>("PlayerFirstSensorCroc", Twin{World::Croc});
  sv::RegisterType<PlayerCrocSwimSensor>();
  sv::RegisterType<CrocRecieverSensor>();
}

}  // namespace game
