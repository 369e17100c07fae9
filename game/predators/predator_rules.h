#pragma once
// What the two worlds' predators and defenders do differently, one row a
// world. Everything not here is the same in both.
#include "game/core/world.h"

namespace game {

struct PredatorRules {
  // The first corpse kind: its tag and the fetch operation it calls.
  const char* firstCorpseTag = "ZebraCorpse";
  const char* firstCorpseOp = "GoToZebraCorpse";
  // Added to the template's name of the meat taken from the haven.
  const char* stolenMeatSuffix = "";
  // The tutorial arrow points at stolen meat and the raid waits at the zone.
  bool tutorialRaid = true;
  // Giving up on the player: every role raids the haven (else a prey
  // predator patrols again), and whether the reach trigger is switched back on.
  bool everyRoleRaidsAfterPlayer = false;
  bool reopensReachAfterPlayer = true;
  // The attack animation's end starts a family predator's attack again.
  bool rearmsFamily = true;
  // The defender logs its detections and the end of its fights.
  bool fighterLogs = true;
};

const PredatorRules& PredatorRulesOf(World world);

}  // namespace game
