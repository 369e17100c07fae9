#pragma once
// The rewarded placement: a video the player asked for with a button; the
// button's action runs only when the SDK says the reward was earned.
#include <functional>
#include <string>

#include "engine/sdk/analytics.h"
#include "game/core/ad_requests.h"

namespace sv {
class AdSdk;
}

namespace game {

class RewardVideoManager : public RewardedPlacement {
  SV_COMPONENT(RewardVideoManager)

  static sv::Ref<RewardVideoManager> Instance;

  int retryAttempt = 0;
  std::function<void()> onRewardEvent;
  sv::AnalyticsParams reward1;

  RewardVideoManager();
  void Awake() override;
  void Start() override;

  void ShowRewardAd(std::function<void()> onReward) override;
  void LoadRewardedAd();

 private:
  sv::AdSdk* Sdk() const;
  void RewardEarned();
  void NotAvailable();
  // The unit the SDK was configured with; kept out of the described fields.
  std::string adUnitId;
  bool live_ = false;
};

}  // namespace game
