#pragma once

namespace game {

// The roaming walker and its scene binding, the lake's enemy crocodile with
// its detectors and damage, the bear and the giant.
void RegisterEnemiesTypes();

}  // namespace game
