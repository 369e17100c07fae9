#pragma once
// The station beside the defenders' post that brings a fallen defender back,
// for power or for a rewarded video. The defender switches it on when it dies.
#include "engine/core/component.h"
#include "game/core/world.h"

namespace sv {
class Collider;
}

namespace game {

class Defender;
class GameManager;
class PlayerSecondSensor;

class DangerFighterReviveManager : public sv::Component {
  SV_COMPONENT_VARIANTS(DangerFighterReviveManager, Twin)

  sv::Ref<sv::Object> dfRevivePanel;
  sv::Ref<Defender> dangerFighterController;
  int dfReviveCost = 200;
  sv::Ref<sv::Object> unlockParticle;
  sv::Ref<GameManager> gameManager;
  sv::Ref<PlayerSecondSensor> playerSecondSensor;
  sv::Ref<sv::Object> powerPlace;

  void Awake() override;
  void OnTriggerEnter(sv::Collider& other) override;
  void OnTriggerExit(sv::Collider& other) override;
  void DangerFighterRevived();
  void DFreviveWithRewardIsClicked();
  // The reward action of the video button.
  void DangerFighterRevivedWithReward();

  // What a rewarded revival takes from a wallet that holds at least as much.
  static constexpr int kRewardedReviveCost = 100;

 private:
  bool DefenderIsDead() const;
  void BringBack();
};

}  // namespace game
