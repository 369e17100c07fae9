#pragma once
// What tells the herd kinds of both worlds apart: each kind's design names
// (its herd manager, its animals' alarm trigger, their fields and operations)
// and how it grows back. The kinds themselves are rows of kHerdKinds
// (game/prey/herd_manager.h); a new kind costs one row.
#include "engine/core/handle.h"
#include "game/core/world.h"

namespace sv {
class Object;
}

namespace game {

class HerdManager;

enum class Refill {
  Never,          // the herd shrinks for good
  AtFirstAnimal,  // at its first animal, once the player is away
  // The same, but a herd of one or none refills at once where its manager stands.
  AtFirstOrAtManager,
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
  // The alarm operation the kind's trigger calls on its herd.
  void (HerdManager::*alarm)(sv::Ref<sv::Object> attacker, sv::Ref<sv::Object> alarmed) = nullptr;
};

}  // namespace game
