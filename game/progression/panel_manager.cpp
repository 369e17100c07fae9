/*
 * Turns trigger contacts into showing and hiding the upgrade panel, with an interstitial requested
 * on entry.
 */
#include "game/progression/panel_manager.h"

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/core/ad_requests.h"
#include "game/core/avatar.h"
#include "game/core/ui_helpers.h"

namespace game {

void PanelManager::Describe(sv::TypeBuilder<PanelManager>& t) {
  SV_FIELDS(t, UpgradePanel, joystickCanvas, playerController);
}

void PanelManager::Awake() {
  if (!playerController) playerController = scene().FindObjectOfType<Avatar>();
}

void PanelManager::OnTriggerEnter(sv::Collider& other) {
  // Contacts that do not change whether the lion is inside stop here, so its second volume does
  // not request another interstitial.
  if (!lionVolumes_.Enter(other)) return;
  Show(UpgradePanel, true);
  AskForInterstitial(*this, interstitialManager, kInterstitialDelay);
}

void PanelManager::OnTriggerExit(sv::Collider& other) {
  if (!lionVolumes_.Exit(other)) return;
  Show(UpgradePanel, false);
  // Movement is handed back only once the lion has fully left.
  if (Avatar* lion = playerController.get()) lion->StartMovementWithTutorial();
}

}  // namespace game
