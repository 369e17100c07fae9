/*
 * Holds one constant rule row per world and hands out a reference to it; both rows are static, so
 * the reference stays valid.
 */
#include "game/predators/predator_rules.h"

namespace game {

const PredatorRules& PredatorRulesOf(World world) {
  static constexpr PredatorRules kLion{};
  // A field added to the struct but not named here takes the Lion default in this row too.
  static constexpr PredatorRules kCroc{.firstCorpseTag = "DeerCorpse",
                                       .firstCorpseOp = "GoToDeerCorpse",
                                       .stolenMeatSuffix = "old",
                                       .tutorialRaid = false,
                                       .everyRoleRaidsAfterPlayer = true,
                                       .reopensReachAfterPlayer = false,
                                       .rearmsFamily = false,
                                       .fighterLogs = false};
  return world == World::Croc ? kCroc : kLion;
}

}  // namespace game
