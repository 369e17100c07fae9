/*
 * Takes the hits on a tribesman and carries his death through to the vanished body.
 * DangerTakesDamage leaves the health sum to ThreatDamage and acts on its verdict: an ignored hit
 * does nothing, a counted one shakes and flashes, and a killing one also schedules the reward,
 * stops the TribeController, makes the ragdoll limp and starts Disappear.
 */
#include "game/scavengers/tribe_sensor.h"

#include "engine/core/scene.h"
#include "engine/render/renderable.h"
#include "game/avatar/player_controller.h"
#include "game/core/body_removal.h"
#include "game/core/content_checks.h"
#include "game/core/interaction_hub.h"
#include "game/core/threat_damage.h"
#include "game/core/threat_reward.h"
#include "game/progression/game_manager.h"
#include "game/scavengers/tribe_controller.h"
#include "game/scavengers/tribe_ragdoll.h"

namespace game {

void TribeSensor::Describe(sv::TypeBuilder<TribeSensor>& t, const Twin& twin) {
  // Four references take their field names from the variant; the other fields are called the same
  // in both.
  t.Field(TwinName(twin, "tribeController").c_str(), &TribeSensor::tribeController);
  SV_FIELDS(t, tribeRagdoll);
  t.Field(TwinName(twin, "playerSecondSensor").c_str(), &TribeSensor::playerSecondSensor);
  SV_FIELDS(t, health, maxHealth, isDead, powerBonus);
  t.Field(TwinName(twin, "playerController").c_str(), &TribeSensor::playerController);
  SV_FIELDS(t, shineMaterial, normalMaterial, modelRederer);
  t.Field(TwinName(twin, "gameManager").c_str(), &TribeSensor::gameManager);
  SV_OPS(t, CollectPowerWithDelay);
}

std::string TribeSensor::ValidateContent() const {
  return FirstProblem({AtLeast("maxHealth", maxHealth, 1.f),
                       NotNegative("powerBonus", static_cast<float>(powerBonus))});
}

void TribeSensor::Awake() {
  if (!gameManager) gameManager = scene().FindObjectOfType<GameManager>();
  // Copies made by the spawner come from a template that may not know them.
  if (!playerSecondSensor) playerSecondSensor = scene().FindObjectOfType<InteractionHub>();
  if (!playerController) playerController = scene().FindObjectOfType<PlayerController>();
}

void TribeSensor::DangerTakesDamage(sv::Object& attacker, float damage, int) {
  // With maxHealth 100, a hit of 50 takes 0.5 from a health of 1, and a second one kills.
  const ThreatHit hit = ThreatDamage::Take(health, isDead, damage, maxHealth);
  if (hit == ThreatHit::Ignored) return;
  ThreatDamage::ShakeCamera(scene(), kShakeStress);
  StartSequence(ThreatDamage::ShineFlash(modelRederer, shineMaterial, normalMaterial));
  if (hit != ThreatHit::Killed) return;
  ThreatReward::Schedule(*this);
  gameObject().tag = "Untagged";
  // The walk is stopped before the body goes limp, so that the agent no longer moves the root
  // while physics throws the parts.
  if (TribeController* tribe = tribeController.get()) tribe->Die();
  if (TribeRagdoll* ragdoll = tribeRagdoll.get()) {
    ragdoll->ToggleTribeRagdoll(true, attacker.transform.position());
  }
  StartSequence(Disappear());
}

void TribeSensor::CollectPowerWithDelay() {
  ThreatReward::Pay(playerSecondSensor.get(), playerController.get(), powerBonus, gameObject());
}

sv::Sequence TribeSensor::Disappear() {
  co_await sixSecondDelay;
  // Fetched after the wait, because the controller may have gone in those six seconds. Without it
  // the root of this sensor's own hierarchy is sunk instead.
  TribeController* tribe = tribeController.get();
  if (tribe) tribe->SetEnabled(false);
  // Frozen before sinking starts, otherwise physics would go on moving the limp parts apart from
  // the root.
  if (TribeRagdoll* ragdoll = tribeRagdoll.get()) ragdoll->TribeRagdollToDisappear();
  sv::Object* body = tribe ? &tribe->gameObject() : &transform().root().gameObject();
  StartSequence(BodyRemoval::SinkAway(body));
}

}  // namespace game
