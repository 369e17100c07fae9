#pragma once

namespace game {

// PlayerController, PlayerFirstSensor.
void RegisterAvatarTypes();

}  // namespace game
