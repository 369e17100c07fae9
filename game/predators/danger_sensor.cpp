/*
 * Turns blows into health loss, feedback and one death. DangerTakesDamage passes each blow to
 * ThreatDamage::Take and, on a kill, goes on to Die, which arranges the reward, retags the object
 * and then branches by victim: crocodile, huge prey or ordinary predator. Only the predator branch
 * starts DisappearTheCorpse, which removes the body. CollectPowerWithDelay is registered as an
 * operation and pays the lion's kill later, using a stored flag to tell a huge prey's first reward
 * from the following ones.
 */
#include "game/predators/danger_sensor.h"

#include "engine/core/scene.h"
#include "engine/nav/nav_agent.h"
#include "engine/render/renderable.h"
#include "engine/ui/image.h"
#include "game/core/avatar.h"
#include "game/core/body_removal.h"
#include "game/core/interaction_hub.h"
#include "game/core/keys.h"
#include "game/core/store_access.h"
#include "game/core/threat_damage.h"
#include "game/core/threat_reward.h"
#include "game/core/world.h"
#include "game/enemies/enemy_croc_controller.h"
#include "game/predators/danger_controller.h"
#include "game/predators/danger_ragdoll.h"
#include "game/prey/huge_prey_controller.h"
#include "game/progression/game_manager.h"
#include "game/sound/soundscape.h"

namespace game {

void DangerSensor::Describe(sv::TypeBuilder<DangerSensor>& t, const Twin& twin) {
  t.Field(TwinName(twin, "dangerController").c_str(), &DangerSensor::dangerController);
  SV_FIELDS(t, dangerRagdoll);
  t.Field(TwinName(twin, "playerSecondSensor").c_str(), &DangerSensor::playerSecondSensor);
  SV_FIELDS(t, health, maxHealth, dangerFirstSensor, isDead, powerBonus, hugePreyNormalBonus);
  t.Field(TwinName(twin, "playerController").c_str(), &DangerSensor::playerController);
  SV_FIELDS(t, shineMaterial, normalMaterial, modelRederer, itsHugePey, itsCroc);
  t.Field(TwinName(twin, "hugePreyController").c_str(), &DangerSensor::hugePreyController);
  SV_FIELDS(t, enemyCrocController, healthLineImage, hugePreyHealthCanvas, hugePreyname);
  t.Field(TwinName(twin, "gameManager").c_str(), &DangerSensor::gameManager);
  // The crocodile world stops its huge prey's walking before it goes limp.
  if (twin.world == World::Croc) SV_FIELDS(t, hugePreyAgent);
  SV_OPS(t, CollectPowerWithDelay);
}

std::string DangerSensor::ValidateContent() const {
  if (maxHealth < 1 || maxHealth > 1000000) return "maxHealth: 1 to 1000000";
  if (powerBonus < 0 || powerBonus > 1000000) return "powerBonus: 0 to 1000000";
  if (hugePreyNormalBonus < 0 || hugePreyNormalBonus > 1000000) {
    return "hugePreyNormalBonus: 0 to 1000000";
  }
  // The name becomes part of the stored flag's key. Without one, CollectPowerWithDelay skips the
  // flag and pays powerBonus at every kill.
  if (itsHugePey && !itsCroc && hugePreyname.empty()) {
    return "hugePreyname: a huge prey needs its name for its bonus flag";
  }
  if (hugePreyname.size() > 64) return "hugePreyname: at most 64 characters";
  return {};
}

void DangerSensor::Awake() {
  if (!gameManager) gameManager = scene().FindObjectOfType<GameManager>();
}

void DangerSensor::DangerTakesDamage(sv::Object& attackerT, float damage, int kind) {
  // Every kind other than kDefenderBlow is treated as the lion's.
  const bool fighter = kind == kDefenderBlow;
  const ThreatHit hit = ThreatDamage::Take(health, isDead, damage, static_cast<float>(maxHealth));
  if (hit == ThreatHit::Ignored) return;
  if (itsHugePey) {
    if (!fighter) ThreatDamage::ShakeCamera(scene(), kHugePreyShake);
    // The bar takes health as it stands, not divided by maxHealth: the starting value 1 is a full
    // bar.
    if (sv::Image* bar = healthLineImage.get()) bar->SetFillAmount(health);
  } else if (!fighter) {
    ThreatDamage::ShakeCamera(scene(), kLionShake);
  }
  // Started before the death check, so the killing blow flashes as well.
  StartSequence(ThreatDamage::ShineFlash(modelRederer, shineMaterial, normalMaterial));
  if (hit == ThreatHit::Killed) Die(attackerT, fighter);
}

void DangerSensor::Die(sv::Object& attackerT, bool fighter) {
  if (fighter) {
    // This path never touches the big bonus flag, so a huge prey brought down by a defender still
    // has its big bonus left for the lion.
    if (GameManager* gm = gameManager.get()) gm->PlayerRecivePower(powerBonus);
  } else {
    ThreatReward::Schedule(*this);
  }
  gameObject().tag = "Untagged";
  gameObject().name = "Dead";
  const sv::Vec3 from = attackerT.transform.position();
  if (itsHugePey) {
    // The first time the player brings this animal down (its big bonus not yet paid).
    if (!fighter && !itsCroc && !hugePreyname.empty() &&
        Store(*this).GetInt(KeyOf(WorldOf(*this), hugePreyname + keys::BigBonusSuffix), 0) == 0) {
      // The flag is only read here. CollectPowerWithDelay sets it when the reward is paid, so the
      // sting and the big bonus go with the same kill.
      Soundscape::Sting(scene(), sound::Moment::HugePreyKill);
    }
    // Content can fill hugePreyAgent only in the crocodile world. Elsewhere it stays null, and the
    // animal's agent is stopped by HugePreyController::OnDestroy instead.
    sv::NavAgent* walk = itsCroc ? nullptr : hugePreyAgent.get();
    if (walk) walk->SetEnabled(false);
    if (sv::Object* canvas = hugePreyHealthCanvas.get()) canvas->SetActive(false);
    if (itsCroc) {
      if (EnemyCrocController* croc = enemyCrocController.get()) {
        // Must come before the controller is destroyed, since the call is made on it.
        croc->CrocIsDead();
        scene().Destroy(croc);
      }
      return;
    }
    if (DangerRagdoll* ragdoll = dangerRagdoll.get()) ragdoll->ToggleHugePreyRagdoll(true, from);
    // Destroying the controller also ends its route and attack; its OnDestroy halts the agent so
    // that the limp body does not walk on.
    if (HugePreyController* huge = hugePreyController.get()) scene().Destroy(huge);
    return;
  }
  if (sv::Object* reach = dangerFirstSensor.get()) reach->SetActive(false);
  if (DangerController* danger = dangerController.get()) danger->MakeDangerDead();
  if (DangerRagdoll* ragdoll = dangerRagdoll.get()) ragdoll->ToggleDangerRagdoll(true, from);
  StartSequence(DisappearTheCorpse());
}

// Picks the amount by the flag for this world and name. With powerBonus 25 and hugePreyNormalBonus
// 10, the first kill finds 0, sets the flag to 1 and pays 25; later kills pay 10. Animals that
// share a name in one world share one big bonus.
void DangerSensor::CollectPowerWithDelay() {
  int amount = powerBonus;
  if (itsHugePey && !hugePreyname.empty()) {
    sv::KeyValueStore& store = Store(*this);
    const std::string flag = KeyOf(WorldOf(*this), hugePreyname + keys::BigBonusSuffix);
    if (store.GetInt(flag, 0) == 0) {
      store.SetInt(flag, 1);
    } else {
      amount = hugePreyNormalBonus;
    }
  }
  ThreatReward::Pay(playerSecondSensor.get(), playerController.get(), amount, gameObject());
}

sv::Sequence DangerSensor::DisappearTheCorpse() {
  co_await sixSecondDelay;
  DangerController* danger = dangerController.get();
  // What sinks is the controller's object, not this trigger's, so without a controller there is
  // nothing to remove.
  if (!danger) co_return;
  // The controller is switched off and the ragdoll frozen before the sinking starts, so that
  // neither moves the body against it.
  danger->SetEnabled(false);
  if (DangerRagdoll* ragdoll = dangerRagdoll.get()) ragdoll->DangerRagdollToDisappear();
  StartSequence(BodyRemoval::SinkAway(&danger->gameObject()));
}

}  // namespace game
