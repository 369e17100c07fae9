#pragma once
// Registers the predators' and defenders' component types: DangerController,
// EnemyFirstSensor, DangerSensor, DangerRagdoll, DangerPreyFinder,
// DangerManager, FirstDangerWarner, DangerFighterController and
// DangerFighterDetector.
namespace game {

void RegisterPredatorTypes();

}  // namespace game
