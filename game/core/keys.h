#pragma once
// Every saved key of both worlds, named once as the lion world spells it; a
// component asks its world for the key itself (game/core/world.h).
#include <array>

#include "game/core/world.h"

namespace game::keys {

// Shared by both worlds, or one world's without a suffix.
inline constexpr WorldKey LevelNumber{"LevelNumber", KeyScope::Shared};
inline constexpr WorldKey IsMutedIndex{"IsMutedIndex", KeyScope::Shared};
inline constexpr WorldKey MotherIsInSleepPlace{"MotherIsInSleepPlace", KeyScope::CrocOnly};
inline constexpr WorldKey DangerManagerIsEnabled{"DangerManagerIsEnabled", KeyScope::CrocOnly};

// World progress.
inline constexpr WorldKey PowerAmount{"PowerAmount"};
inline constexpr WorldKey StoneAmount{"StoneAmount"};
inline constexpr WorldKey BreedAmount{"BreedAmount"};
inline constexpr WorldKey PondAmount{"PondAmount", KeyScope::LionOnly};
inline constexpr WorldKey ShrineAmount{"ShrineAmount"};
inline constexpr WorldKey DangerFighterAmount{"DangerFighterAmount"};
inline constexpr WorldKey ExtendShrineLevel{"ExtendShrineLevel"};
inline constexpr WorldKey ChildLevelCost{"ChildLevelCost"};
inline constexpr WorldKey ChildCount{"ChildCount"};
inline constexpr WorldKey ChildIndex{"ChildIndex"};
inline constexpr WorldKey FirstChildEatenCount{"FirstChildEatenCount"};
inline constexpr WorldKey GrownChildCount{"GrownChildCount"};
inline constexpr WorldKey GrowManagerIsUnlocked{"GrowManagerIsUnlockedCroc", KeyScope::CrocOnly};
inline constexpr WorldKey CrocLevelIsUnlocked{"CrocLevelIsUnlocked", KeyScope::LionOnly};
// A huge prey's first-kill bonus flag is its name followed by this (and the
// world's suffix).
inline constexpr const char* BigBonusSuffix = "BigBonus";
inline constexpr std::array<const char*, 4> kHugePreyNames = {"Giraffe", "Rhino", "Crocodile",
                                                              "Elephant"};

// Avatar values.
inline constexpr WorldKey Health{"Health"};
inline constexpr WorldKey MaxHealth{"MaxHealth"};
inline constexpr WorldKey SpeedLevel{"SpeedLevel"};
inline constexpr WorldKey PlayerDamage{"PlayerDamage"};
inline constexpr WorldKey DamageParticleMinIdex{"DamageParticleMinIdex"};
inline constexpr WorldKey PlayerScale{"PlayerScale"};

// Carried meat and upgrade levels.
inline constexpr WorldKey MeatCountZebra{"MeatCountZebra"};
inline constexpr WorldKey MeatCountOstrich{"MeatCountOstrich"};
inline constexpr WorldKey MeatCountBuffalo{"MeatCountBuffalo"};
inline constexpr WorldKey CapacityLevel{"CapacityLevel"};
inline constexpr WorldKey StrengthLevel{"StrengthLevel"};
inline constexpr WorldKey MotherTut{"MotherTutCroc", KeyScope::CrocOnly};
inline constexpr WorldKey FirstZebraTut{"FirstZebraTutCroc", KeyScope::CrocOnly};

// Stations and defenders.
inline constexpr WorldKey StoneUnlocked{"StoneUnlocked"};
inline constexpr WorldKey BreedUnlocked{"BreedUnlocked"};
inline constexpr WorldKey PondUnlocked{"PondUnlocked", KeyScope::LionOnly};
inline constexpr WorldKey ShrineUnlocked{"ShrineUnlocked"};
inline constexpr WorldKey DangerFighterUnlocked{"DangerFighterUnlocked"};
inline constexpr WorldKey DangerFighterIsDead{"DangerFighterIsDead"};
inline constexpr WorldKey GrowMeatAmount{"GrowMeatAmount"};
// A paid or rewarded breeding whose cub (egg) is not born yet: written with
// the price's flush, cleared with the birth's, so a quit between the two
// completes it at the next launch.
inline constexpr WorldKey BreedingOwed{"BreedingOwed"};

// Tutorial progress (lion world).
inline constexpr WorldKey ArrowTargetIndex{"ArrowTargetIndex", KeyScope::LionOnly};
inline constexpr WorldKey ChildTutIsDone{"ChildTutIsDone", KeyScope::LionOnly};

// Scene build indices.
inline constexpr int kStartScene = 0;
inline constexpr int kLionWorld = 1;
inline constexpr int kCrocWorld = 2;

}  // namespace game::keys
