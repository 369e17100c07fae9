/*
 * Turns a trigger contact into a fight: the predator's object goes to the defender's AttackDanger,
 * and the resulting sequence runs on this component, not on the defender.
 */
#include "game/predators/danger_fighter_detector.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "game/predators/danger_fighter_controller.h"
#include "game/predators/predator_rules.h"

namespace game {

void DangerFighterDetector::Describe(sv::TypeBuilder<DangerFighterDetector>& t, const Twin& twin) {
  (void)twin;
  SV_FIELDS(t, dangerFighterController);
}

void DangerFighterDetector::OnTriggerEnter(sv::Collider& other) {
  // A substring match, so a longer name containing "DangerSensor" counts too; a dead predator's
  // trigger is renamed "Dead" and no longer does.
  if (other.gameObject().name.find("DangerSensor") == std::string::npos) return;
  DangerFighterController* fighter = dangerFighterController.get();
  if (!fighter) return;
  if (PredatorRulesOf(WorldOf(*this)).fighterLogs) sv::Log("danger sensor");
  StartSequence(fighter->AttackDanger(sv::Ref<sv::Object>(&other.gameObject())));
}

}  // namespace game
