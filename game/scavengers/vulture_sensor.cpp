/*
 * Takes a vulture from a hit to its removal. ThreatDamage judges the hit, and a kill schedules the
 * reward, hands the body to the controller as a ragdoll and starts the delayed removal. The reward
 * and the removal run independently of each other.
 */
#include "game/scavengers/vulture_sensor.h"

#include "engine/core/scene.h"
#include "engine/render/renderable.h"
#include "game/core/avatar.h"
#include "game/core/body_removal.h"
#include "game/core/interaction_hub.h"
#include "game/core/threat_damage.h"
#include "game/core/threat_reward.h"
#include "game/scavengers/vulture_controller.h"

namespace game {

void VultureSensor::Describe(sv::TypeBuilder<VultureSensor>& t, const Twin& twin) {
  SV_FIELDS(t, vultureController);
  t.Field(TwinName(twin, "playerSecondSensor").c_str(), &VultureSensor::playerSecondSensor);
  SV_FIELDS(t, health, maxHealth, isDead, powerBonus);
  t.Field(TwinName(twin, "playerController").c_str(), &VultureSensor::playerController);
  SV_FIELDS(t, shineMaterial, normalMaterial, modelRederer);
  SV_OPS(t, CollectPowerWithDelay);
}

std::string VultureSensor::ValidateContent() const {
  if (maxHealth < 1 || maxHealth > 1000000) return "maxHealth: 1 to 1000000";
  if (powerBonus < 0 || powerBonus > 1000000) return "powerBonus: 0 to 1000000";
  return {};
}

// An ignored hit has no effect at all, a survived one only shakes and flashes, and a killing one
// goes on to the steps below.
void VultureSensor::DangerTakesDamage(sv::Object& attackerT, float damage, int) {
  const ThreatHit hit = ThreatDamage::Take(health, isDead, damage, static_cast<float>(maxHealth));
  if (hit == ThreatHit::Ignored) return;
  ThreatDamage::ShakeCamera(scene(), kShake);
  StartSequence(ThreatDamage::ShineFlash(modelRederer, shineMaterial, normalMaterial));
  if (hit != ThreatHit::Killed) return;
  ThreatReward::Schedule(*this);
  // Code that looks for the "Vulture" tag no longer matches this object.
  gameObject().tag = "Untagged";
  if (VultureController* vulture = vultureController.get()) {
    vulture->MakeVultureDead();
    vulture->ToggleVultureRagdoll(true, attackerT.transform.position());
  }
  StartSequence(Disappear());
}

void VultureSensor::CollectPowerWithDelay() {
  ThreatReward::Pay(playerSecondSensor.get(), playerController.get(), powerBonus, gameObject());
}

// The controller is looked up after the wait, since it may have gone in those six seconds; then
// nothing is left to sink.
sv::Sequence VultureSensor::Disappear() {
  co_await sixSecondDelay;
  VultureController* vulture = vultureController.get();
  if (!vulture) co_return;
  vulture->SetEnabled(false);
  vulture->DangerRagdollToDisappear();
  StartSequence(BodyRemoval::SinkAway(&vulture->gameObject()));
}

}  // namespace game
