#pragma once
// What game code asks of the ad placements. The rewarded placement runs the
// action only when the reward is earned. Both outlive scene changes, so
// callers find them by type when they first ask; while one is missing, a
// request just ends.
#include <functional>

#include "engine/core/component.h"

namespace game {

class RewardedPlacement : public sv::Component {
  SV_COMPONENT(RewardedPlacement)

  virtual void ShowRewardAd(std::function<void()> onReward) = 0;
};

class InterstitialPlacement : public sv::Component {
  SV_COMPONENT(InterstitialPlacement)

  // One show attempt after `delay` seconds, through the placement's gates.
  virtual void ShowInterstitialWithDelay(float delay) = 0;
};

// Asks the scene's rewarded placement for a video; false when there is none.
bool AskForRewardedVideo(const sv::Component& caller, std::function<void()> onReward);

// Asks the interstitial placement for an ad after `seconds`; `placement`
// caches the one found.
void AskForInterstitial(const sv::Component& caller, sv::Ref<InterstitialPlacement>& placement,
                        float seconds);

}  // namespace game
