#pragma once
// What dealt a blow to the player, so that the death screen can say what
// killed it.
#include <cstdint>

#include "game/core/world.h"

namespace game {

enum class Killer : uint8_t {
  Unknown,
  Hyena,
  Tribesman,
  Hunterman,
  Crocodile,
  Giraffe,
  Rhino,
  Elephant,
};

// The death screen's line: "Killed by a hyena", or what fell where no
// blow said who dealt it.
const char* DeathLine(Killer killer, World world);

}  // namespace game
