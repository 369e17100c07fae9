/*
 * Matches the tag of whatever enters the trigger to one of three corpse kinds and calls the
 * controller's method for that kind; other tags are ignored.
 */
#include "game/predators/danger_prey_finder.h"

#include "engine/physics/collider.h"
#include "game/predators/danger_controller.h"
#include "game/predators/predator_rules.h"

namespace game {

void DangerPreyFinder::Describe(sv::TypeBuilder<DangerPreyFinder>& t, const Twin& twin) {
  t.Field(TwinName(twin, "dangerController").c_str(), &DangerPreyFinder::dangerController);
}

void DangerPreyFinder::OnTriggerEnter(sv::Collider& other) {
  DangerController* danger = dangerController.get();
  // DropTheMeat clears hasMeat, which makes corpses count again.
  if (!danger || danger->hasMeat) return;
  sv::Ref<sv::Object> corpse(&other.gameObject());
  // The first tag comes from the world's rules; the other two are fixed.
  if (other.CompareTag(PredatorRulesOf(WorldOf(*this)).firstCorpseTag)) {
    danger->GoToZebraCorpse(corpse);
  } else if (other.CompareTag("OstrichCorpse")) {
    danger->GoToOstrichCorpse(corpse);
  } else if (other.CompareTag("BuffaloCorpse")) {
    danger->GoToBuffaloCorpse(corpse);
  }
}

}  // namespace game
