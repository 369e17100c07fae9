/*
 * Turns trigger contacts into sequences that run on the grown child itself: live prey leads to
 * AttackPreyTarget, a corpse to SheFoundACorpse.
 */
#include "game/family/gchild_attack_sensor.h"

#include <string>

#include "engine/physics/collider.h"
#include "game/family/grown_child_controller.h"

namespace game {

void GchildAttackSensor::Describe(sv::TypeBuilder<GchildAttackSensor>& t, const Twin& twin) {
  if (twin.world == World::Croc) {
    t.Field("gChildControllerCroc", &GchildAttackSensor::gChildController);
  } else {
    SV_FIELDS(t, gChildController);
  }
}

void GchildAttackSensor::OnTriggerEnter(sv::Collider& other) {
  GrownChildController* g = gChildController.get();
  if (!g) return;
  sv::Ref<sv::Object> target(&other.gameObject());
  if (other.CompareTag("PreySensor")) {
    // A substring test follows for corpses, so "ZebraCorpse" and "DeerCorpse" both pass, while
    // prey needs the exact tag.
    g->StartSequence(g->AttackPreyTarget(target));
  } else if (other.gameObject().tag.find("Corpse") != std::string::npos) {
    g->StartSequence(g->SheFoundACorpse(target));
  }
}

}  // namespace game
