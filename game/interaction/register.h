#pragma once

namespace game {

// PlayerSecondSensor.
void RegisterInteractionTypes();

}  // namespace game
