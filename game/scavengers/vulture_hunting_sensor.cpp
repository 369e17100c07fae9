/*
 * Sends a linked vulture controller to a corpse entering the trigger, picking the controller call
 * from the corpse object's tag.
 */
#include "game/scavengers/vulture_hunting_sensor.h"

#include "engine/physics/collider.h"
#include "game/scavengers/vulture_controller.h"

namespace game {

void VultureHuntingSensor::Describe(sv::TypeBuilder<VultureHuntingSensor>& t) {
  SV_FIELDS(t, vultureController, firstPreyname);
}

std::string VultureHuntingSensor::ValidateContent() const {
  if (firstPreyname.empty() || firstPreyname.size() > 32) {
    return "firstPreyname: 1 to 32 characters";
  }
  return {};
}

// Tags matching no branch are ignored.
void VultureHuntingSensor::OnTriggerEnter(sv::Collider& other) {
  VultureController* vulture = vultureController.get();
  if (!vulture) return;
  const std::string& tag = other.gameObject().tag;
  sv::Ref<sv::Object> corpse(&other.gameObject());
  // With firstPreyname "Zebra" the tag must be "ZebraCorpse". This test comes first, so a name of
  // "Ostrich" would send ostrich corpses to GoToZebraCorpse.
  if (tag == firstPreyname + "Corpse") {
    vulture->GoToZebraCorpse(corpse);
  } else if (tag == "OstrichCorpse") {
    vulture->GoToOstrichCorpse(corpse);
  } else if (tag == "BuffaloCorpse") {
    vulture->GoToBuffaloCorpse(corpse);
  }
}

}  // namespace game
