#pragma once

namespace game {

// The scavengers and humans of the lion world.
void RegisterScavengersTypes();

}  // namespace game
