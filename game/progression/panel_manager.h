#pragma once
// The upgrade panel's zone: the lion standing in it sees the upgrade panel;
// walking off hides it and lets the lion move again.
#include "engine/core/component.h"
#include "game/core/ad_requests.h"
#include "game/core/player_volumes.h"

namespace sv {
class Collider;
}

namespace game {

class Avatar;

class PanelManager : public sv::Component {
  SV_COMPONENT(PanelManager)

  sv::Ref<sv::Object> UpgradePanel;
  sv::Ref<sv::Object> joystickCanvas;  // not used
  sv::Ref<Avatar> playerController;
  sv::Ref<InterstitialPlacement> interstitialManager;  // found at the first request

  void Awake() override;
  void OnTriggerEnter(sv::Collider& other) override;
  void OnTriggerExit(sv::Collider& other) override;

  static constexpr float kInterstitialDelay = 1.f;

 private:
  // The lion is in the zone while either of its volumes is.
  PlayerVolumes lionVolumes_;
};

}  // namespace game
