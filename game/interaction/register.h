#pragma once

namespace game {

// PlayerSecondSensor and its crocodile-world twin PlayerSecondSensorCroc.
void RegisterInteractionTypes();

}  // namespace game
