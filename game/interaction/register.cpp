#include "game/interaction/register.h"

#include "game/interaction/player_second_sensor.h"

namespace game {

void RegisterInteractionTypes() { sv::RegisterType<PlayerSecondSensor>(); }

}  // namespace game
