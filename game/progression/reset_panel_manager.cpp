/*
 * Ties the restart panel to the game manager: the price label is rewritten each time the panel is
 * enabled, and the restart resets the game before it asks for an interstitial.
 */
#include "game/progression/reset_panel_manager.h"

#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "game/core/ad_requests.h"
#include "game/core/ui_helpers.h"
#include "game/progression/game_manager.h"

namespace game {

// The manager's field has a different name in each world's variant, but both names fill the same
// member.
void ResetPanelManager::Describe(sv::TypeBuilder<ResetPanelManager>& t, const Twin& twin) {
  t.Field(twin.world == World::Croc ? "gameManagerCroc" : "gameManager",
          &ResetPanelManager::gameManager);
  SV_FIELDS(t, interstitialManager, costText);
  SV_OPS(t, ResetTheGameInPanel, DisablePanel);
}

void ResetPanelManager::Awake() {
  if (!gameManager) gameManager = scene().FindObjectOfType<GameManager>();
}

void ResetPanelManager::OnEnable() {
  const GameManager* gm = gameManager.get();
  if (!gm) return;
  // The penalty is taken only from a wallet that holds it.
  const std::string cost = std::to_string(gm->deathCost);
  // A wallet equal to the cost counts as holding it: at a cost of 50, 50 power shows the price and
  // 49 shows a free restart.
  SetLabel(costText, gm->powerAmount >= gm->deathCost ? "Restart costs " + cost + " power"
                                                      : "Restart is free below " + cost + " power");
}

void ResetPanelManager::ResetTheGameInPanel() {
  if (GameManager* gm = gameManager.get()) gm->ResetTheGame();
  AskForInterstitial(*this, interstitialManager, 0.f);
}

void ResetPanelManager::DisablePanel() { gameObject().SetActive(false); }

}  // namespace game
