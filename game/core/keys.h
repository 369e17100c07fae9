#pragma once
// Every saved key of both worlds, in one place. Crocodile-world keys carry
// the suffix "Croc", except the few that belong to that world only or to both.
#include <array>
#include <string_view>

namespace game::keys {

// Shared by both worlds, or without suffix.
inline constexpr const char* LevelNumber = "LevelNumber";
inline constexpr const char* IsMutedIndex = "IsMutedIndex";
inline constexpr const char* MotherIsInSleepPlace = "MotherIsInSleepPlace";
inline constexpr const char* DangerManagerIsEnabled = "DangerManagerIsEnabled";

// World progress (lion / crocodile).
inline constexpr const char* PowerAmount = "PowerAmount";
inline constexpr const char* PowerAmountCroc = "PowerAmountCroc";
inline constexpr const char* StoneAmount = "StoneAmount";
inline constexpr const char* StoneAmountCroc = "StoneAmountCroc";
inline constexpr const char* BreedAmount = "BreedAmount";
inline constexpr const char* BreedAmountCroc = "BreedAmountCroc";
inline constexpr const char* PondAmount = "PondAmount";
inline constexpr const char* ShrineAmount = "ShrineAmount";
inline constexpr const char* ShrineAmountCroc = "ShrineAmountCroc";
inline constexpr const char* DangerFighterAmount = "DangerFighterAmount";
inline constexpr const char* DangerFighterAmountCroc = "DangerFighterAmountCroc";
inline constexpr const char* ExtendShrineLevel = "ExtendShrineLevel";
inline constexpr const char* ExtendShrineLevelCroc = "ExtendShrineLevelCroc";
inline constexpr const char* ChildLevelCost = "ChildLevelCost";
inline constexpr const char* ChildLevelCostCroc = "ChildLevelCostCroc";
inline constexpr const char* ChildCount = "ChildCount";
inline constexpr const char* ChildCountCroc = "ChildCountCroc";
inline constexpr const char* ChildIndex = "ChildIndex";
inline constexpr const char* ChildIndexCroc = "ChildIndexCroc";
inline constexpr const char* FirstChildEatenCount = "FirstChildEatenCount";
inline constexpr const char* FirstChildEatenCountCroc = "FirstChildEatenCountCroc";
inline constexpr const char* GrownChildCount = "GrownChildCount";
inline constexpr const char* GrownChildCountCroc = "GrownChildCountCroc";
inline constexpr const char* GrowManagerIsUnlockedCroc = "GrowManagerIsUnlockedCroc";
inline constexpr const char* CrocLevelIsUnlocked = "CrocLevelIsUnlocked";
// A huge prey's first-kill bonus flag is its name followed by this suffix.
inline constexpr const char* BigBonusSuffix = "BigBonus";
inline constexpr const char* BigBonusSuffixCroc = "BigBonusCroc";
inline constexpr std::array<const char*, 4> kHugePreyNames = {"Giraffe", "Rhino", "Crocodile",
                                                              "Elephant"};

// Avatar values.
inline constexpr const char* Health = "Health";
inline constexpr const char* HealthCroc = "HealthCroc";
inline constexpr const char* MaxHealth = "MaxHealth";
inline constexpr const char* MaxHealthCroc = "MaxHealthCroc";
inline constexpr const char* SpeedLevel = "SpeedLevel";
inline constexpr const char* SpeedLevelCroc = "SpeedLevelCroc";
inline constexpr const char* PlayerDamage = "PlayerDamage";
inline constexpr const char* PlayerDamageCroc = "PlayerDamageCroc";
inline constexpr const char* DamageParticleMinIdex = "DamageParticleMinIdex";
inline constexpr const char* DamageParticleMinIdexCroc = "DamageParticleMinIdexCroc";
inline constexpr const char* PlayerScale = "PlayerScale";
inline constexpr const char* PlayerScaleCroc = "PlayerScaleCroc";

// Carried meat and upgrade levels.
inline constexpr const char* MeatCountZebra = "MeatCountZebra";
inline constexpr const char* MeatCountZebraCroc = "MeatCountZebraCroc";
inline constexpr const char* MeatCountOstrich = "MeatCountOstrich";
inline constexpr const char* MeatCountOstrichCroc = "MeatCountOstrichCroc";
inline constexpr const char* MeatCountBuffalo = "MeatCountBuffalo";
inline constexpr const char* MeatCountBuffaloCroc = "MeatCountBuffaloCroc";
inline constexpr const char* CapacityLevel = "CapacityLevel";
inline constexpr const char* CapacityLevelCroc = "CapacityLevelCroc";
inline constexpr const char* StrengthLevel = "StrengthLevel";
inline constexpr const char* StrengthLevelCroc = "StrengthLevelCroc";
inline constexpr const char* MotherTutCroc = "MotherTutCroc";
inline constexpr const char* FirstZebraTutCroc = "FirstZebraTutCroc";

// Stations and defenders.
inline constexpr const char* StoneUnlocked = "StoneUnlocked";
inline constexpr const char* StoneUnlockedCroc = "StoneUnlockedCroc";
inline constexpr const char* BreedUnlocked = "BreedUnlocked";
inline constexpr const char* BreedUnlockedCroc = "BreedUnlockedCroc";
inline constexpr const char* PondUnlocked = "PondUnlocked";
inline constexpr const char* ShrineUnlocked = "ShrineUnlocked";
inline constexpr const char* ShrineUnlockedCroc = "ShrineUnlockedCroc";
inline constexpr const char* DangerFighterUnlocked = "DangerFighterUnlocked";
inline constexpr const char* DangerFighterUnlockedCroc = "DangerFighterUnlockedCroc";
inline constexpr const char* DangerFighterIsDead = "DangerFighterIsDead";
inline constexpr const char* DangerFighterIsDeadCroc = "DangerFighterIsDeadCroc";
inline constexpr const char* GrowMeatAmount = "GrowMeatAmount";
inline constexpr const char* GrowMeatAmountCroc = "GrowMeatAmountCroc";

// Tutorial progress (lion world).
inline constexpr const char* ArrowTargetIndex = "ArrowTargetIndex";
inline constexpr const char* ChildTutIsDone = "ChildTutIsDone";

// Scene build indices.
inline constexpr int kStartScene = 0;
inline constexpr int kLionWorld = 1;
inline constexpr int kCrocWorld = 2;

}  // namespace game::keys
