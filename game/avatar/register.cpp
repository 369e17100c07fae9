#include "game/avatar/register.h"

#include "game/avatar/player_controller.h"
#include "game/avatar/player_first_sensor.h"

namespace game {

void RegisterAvatarTypes() {
  sv::RegisterType<PlayerController>();
  sv::RegisterType<PlayerFirstSensor>();
}

}  // namespace game
