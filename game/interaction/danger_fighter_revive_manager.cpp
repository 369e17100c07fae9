/*
 * Offers to revive a dead defender when the lion steps into the station. The panel leads to one of
 * two ways, paying power or watching a rewarded video, and both end in BringBack, which revives
 * the defender and switches the station off.
 */
#include "game/interaction/danger_fighter_revive_manager.h"

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/core/ad_requests.h"
#include "game/core/defender.h"
#include "game/core/ui_helpers.h"
#include "game/interaction/player_second_sensor.h"
#include "game/progression/game_manager.h"

namespace game {

void DangerFighterReviveManager::Describe(sv::TypeBuilder<DangerFighterReviveManager>& t,
                                          const Twin&) {
  SV_FIELDS(t, dfRevivePanel, dangerFighterController, dfReviveCost, unlockParticle, gameManager,
            playerSecondSensor, powerPlace);
  SV_OPS(t, DangerFighterRevived, DFreviveWithRewardIsClicked, DangerFighterRevivedWithReward);
}

void DangerFighterReviveManager::Awake() {
  if (!gameManager) gameManager = scene().FindObjectOfType<GameManager>();
}

bool DangerFighterReviveManager::DefenderIsDead() const {
  const Defender* defender = dangerFighterController.get();
  // With no defender linked this is false, so the panel does not open.
  return defender && defender->isDead;
}

void DangerFighterReviveManager::OnTriggerEnter(sv::Collider& other) {
  if (other.CompareTag("PlayerAttacker") && DefenderIsDead()) Show(dfRevivePanel, true);
}

void DangerFighterReviveManager::OnTriggerExit(sv::Collider& other) {
  // After a revival this does nothing, as BringBack has already hidden the panel.
  if (other.CompareTag("PlayerAttacker") && DefenderIsDead()) Show(dfRevivePanel, false);
}

void DangerFighterReviveManager::BringBack() {
  Show(unlockParticle, true);
  Show(dfRevivePanel, false);
  if (Defender* defender = dangerFighterController.get()) defender->DangerFighterBackAlive();
  // Comes last, once the defender is back; the station stays off until it is switched on for
  // another death.
  gameObject().SetActive(false);
}

void DangerFighterReviveManager::DangerFighterRevived() {
  GameManager* gm = gameManager.get();
  if (!gm) return;
  // At a cost of 200, a wallet of 199 gets the no-power panel and one of exactly 200 pays.
  if (gm->powerAmount < dfReviveCost) {
    gm->StartNoPowerPanel();
    return;
  }
  BringBack();
  gm->PlayerGivesPower(dfReviveCost, false);
}

void DangerFighterReviveManager::DFreviveWithRewardIsClicked() {
  sv::Ref<DangerFighterReviveManager> self(this);
  AskForRewardedVideo(*this, [self] {
    // The video may end after the station is gone, so the callback holds a handle and checks it.
    if (DangerFighterReviveManager* station = self.get()) station->DangerFighterRevivedWithReward();
  });
}

void DangerFighterReviveManager::DangerFighterRevivedWithReward() {
  BringBack();
  // Takes nothing from a wallet below the price (the wallet refuses it).
  if (GameManager* gm = gameManager.get()) gm->PlayerGivesPower(kRewardedReviveCost, false);
}

}  // namespace game
