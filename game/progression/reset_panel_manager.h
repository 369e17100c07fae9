#pragma once
// The restart panel shown once the revive offer has run out: its button
// starts the world again from the start and asks for an interstitial; a
// close button hides the panel. It says what the restart will cost.
#include "engine/core/component.h"
#include "game/core/ad_requests.h"
#include "game/core/world.h"

namespace sv {
class Text;
}

namespace game {

class GameManager;

class ResetPanelManager : public sv::Component {
  SV_COMPONENT_VARIANTS(ResetPanelManager, Twin)

  sv::Ref<GameManager> gameManager;
  sv::Ref<InterstitialPlacement> interstitialManager;  // found when first needed
  sv::Ref<sv::Text> costText;

  void Awake() override;
  void OnEnable() override;

  void ResetTheGameInPanel();
  void DisablePanel();
};

}  // namespace game
