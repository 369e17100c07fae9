#include "game/interaction/register.h"

#include "game/interaction/player_second_sensor.h"

namespace game {

void RegisterInteractionTypes() {
  sv::RegisterTypeAs<PlayerSecondSensor>("PlayerSecondSensor", Twin{World::Lion});
  sv::RegisterTypeAs<PlayerSecondSensor>("PlayerSecondSensorCroc", Twin{World::Croc});
}

}  // namespace game
