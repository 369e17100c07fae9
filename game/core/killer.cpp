/*
 * Turns a killer and the world into the sentence for the death screen.
 */
#include "game/core/killer.h"

namespace game {

const char* DeathLine(Killer killer, World world) {
  switch (killer) {
    case Killer::Hyena:
      return "Killed by a hyena";
    case Killer::Tribesman:
      return "Killed by a tribesman";
    case Killer::Hunterman:
      return "Killed by a hunterman's bullets";
    case Killer::Crocodile:
      return "Killed by the lake's crocodile";
    case Killer::Giraffe:
      return "Killed by a giraffe";
    case Killer::Rhino:
      return "Killed by a rhino";
    case Killer::Elephant:
      return "Killed by an elephant";
    case Killer::Unknown:
      break;
  }
  // Reached for Unknown, and for a value outside the enum, as the switch has no default; the world
  // matters nowhere else.
  return world == World::Croc ? "The crocodile fell" : "The lion fell";
}

}  // namespace game
