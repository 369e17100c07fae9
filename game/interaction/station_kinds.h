#pragma once
// The stations bought with power: each row gives one station's design names,
// its unlock key, how it hands power over and saves what was paid, and what
// its bought look switches. A crocodile-world twin is one more row.
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "game/core/keys.h"
#include "game/core/world.h"

namespace game {

class PlayerSecondSensor;
class GameManager;

struct StationKind {
  World world = World::Lion;
  const char* type = "UpgradeStoneManager";
  const char* unlockOp = "StoneGetsUnlocked";
  WorldKey unlockKey = keys::StoneUnlocked;
  // The breed place, the pond and the shrine write their key as 0 when it is missing.
  bool createsKey = false;
  void (PlayerSecondSensor::*give)(sv::Ref<sv::Object>) = nullptr;
  void (GameManager::*save)() = nullptr;
  // What the bought look switches.
  bool zoneParticle = false;   // enables its zone effect
  bool realMaterial = false;   // the stone shows its real material
  bool models = false;         // the built model replaces the preview
  bool shrine = false;         // tutorial off, predator packs on, zone by extension level
  bool hidesStone = false;     // hides its stone and wakes the defender
  bool risingWater = false;    // the pond's water rises in a sequence
  bool unlocksItself = false;  // bought on its first active frame, without payment
};

// Registers the station class under each station's name.
void RegisterStationTypes();

}  // namespace game
