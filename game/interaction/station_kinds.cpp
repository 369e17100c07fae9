/*
 * Holds the table that makes nine stations out of the one PowerStation class, and registers that
 * class once for each row. A row joins a type name and an unlock operation to a store key, to the
 * sensor method that hands power over and to the manager method that saves the paid amount. The
 * flags after them choose the bought look. PowerStation reads its row back through kind(), so a
 * station's behaviour is changed here and not in the class.
 */
#include "game/interaction/station_kinds.h"

#include "engine/core/type_info.h"
#include "game/interaction/player_second_sensor.h"
#include "game/interaction/power_station.h"
#include "game/progression/game_manager.h"

namespace game {

namespace {

using S = PlayerSecondSensor;
using M = GameManager;

// zoneParticle, realMaterial, models, shrine, hidesStone, risingWater
const StationKind kStations[] = {
    {World::Lion, "UpgradeStoneManager", "StoneGetsUnlocked", keys::StoneUnlocked, false,
     &S::GivePowerForStone, &M::SaveStoneAmount, true, true, false, false, false, false},
    {World::Lion, "BreedManager", "BreedGetsUnlocked", keys::BreedUnlocked, true,
     &S::GivePowerForBreed, &M::SaveBreedAmount, true, false, true, false, false, false},
    {World::Lion, "PondManager", "PondIsUnlocked", keys::PondUnlocked, true, &S::GivePowerForPond,
     &M::SavePondAmount, false, false, false, false, false, true},
    {World::Lion, "ExtendShrineManager", "ShrineGetsUnlocked", keys::ShrineUnlocked, true,
     &S::GivePowerForShrine, &M::SaveShrineAmount, true, false, true, true, false, false},
    {World::Lion, "DangerFighterUnlocker", "DangerFighterGetsUnlocked", keys::DangerFighterUnlocked,
     false, &S::GivePowerForDangerFighter, &M::SaveDangerFighterAmount, false, false, false, false,
     true, false},
    // The crocodile world has no pond, and its defenders' post opens by itself.
    {World::Croc, "UpgradeStoneManagerCroc", "StoneGetsUnlocked", keys::StoneUnlocked, false,
     &S::GivePowerForStone, &M::SaveStoneAmount, true, true, false, false, false, false},
    {World::Croc, "BreedManagerCroc", "BreedGetsUnlocked", keys::BreedUnlocked, true,
     &S::GivePowerForBreed, &M::SaveBreedAmount, true, false, true, false, false, false},
    {World::Croc, "ExtendShrineManagerCroc", "ShrineGetsUnlocked", keys::ShrineUnlocked, true,
     &S::GivePowerForShrine, &M::SaveShrineAmount, true, false, true, true, false, false},
    {World::Croc, "DangerFighterUnlockerCroc", "DangerFighterGetsUnlocked",
     keys::DangerFighterUnlocked, false, &S::GivePowerForDangerFighter, &M::SaveDangerFighterAmount,
     false, false, false, false, true, false, true},
};

}  // namespace

void RegisterStationTypes() {
  // Values are matched to StationKind by position, so the flags must keep the struct's order. The
  // last row ends in true, false, true: hidesStone on, risingWater off, unlocksItself on. The
  // other rows leave the final flag out and get its default, false.
  for (const StationKind& k : kStations) sv::RegisterTypeAs<PowerStation>(k.type, k);
}

}  // namespace game
