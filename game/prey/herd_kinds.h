#pragma once
// The herd kinds of both worlds: each row gives one kind's design names (its
// herd manager, its animals' alarm trigger, their fields and operations) and
// how it grows back. A new kind costs one row.
#include <array>

#include "game/core/world.h"

namespace game {

enum class Refill {
  Never,               // the herd shrinks for good
  AtFirstAnimal,       // at its first animal, once the player is away
  AtFirstOrAtManager,  // the same, but a herd of one or none refills at once where the manager
                       // stands
};

struct HerdKind {
  World world = World::Lion;
  const char* manager = "HerdManager";   // the herd manager's type name
  const char* sensor = "HuntingSensor";  // the alarm trigger's type name
  const char* sensorHerdField = "herd";  // the trigger's reference to its herd
  const char* animalsField = "animals";  // the herd's list of movers
  const char* templateField = "animal";  // template of the herd's animals
  const char* copyField = "animalIns";   // the copy made last
  const char* removerOp = "AnimalRemover";
  const char* checkOp = "CheckNumberOfAnimals";
  Refill refill = Refill::Never;
};

inline constexpr std::array<HerdKind, 4> kHerdKinds{{
    {World::Lion, "ZebrasManager", "HuntingSensorZebra", "zebrasManager", "zebraControllers",
     "zebra", "zebraIns", "ZebraRemover", "CheckNumberOfZebras", Refill::AtFirstAnimal},
    {World::Lion, "OstrichesManager", "HuntingSensorOstrich", "ostrichesManager",
     "ostrichControllers", nullptr, nullptr, nullptr, nullptr, Refill::Never},
    {World::Lion, "BuffalosManager", "HuntingSensorBuffalo", "buffalosManager",
     "buffaloControllers", nullptr, nullptr, nullptr, nullptr, Refill::Never},
    {World::Croc, "DeersManager", "HuntingSensorDeer", "deersManager", "deerControllers", "deer",
     "deerIns", "DeerRemover", "CheckNumberOfDeers", Refill::AtFirstOrAtManager},
}};

}  // namespace game
