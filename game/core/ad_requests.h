#pragma once
// What game code asks of the ad placements. The rewarded placement runs the
// action only when the reward is earned; callers find it by type, and while
// none is in the scene a request just ends. The interstitial placement
// outlives scene changes, so it is found in the scene and reached by name.
#include <functional>

#include "engine/core/component.h"

namespace game {

class RewardedPlacement : public sv::Component {
  SV_COMPONENT(RewardedPlacement)

  virtual void ShowRewardAd(std::function<void()> onReward) = 0;
};

// Asks the scene's rewarded placement for a video; false when there is none.
bool AskForRewardedVideo(const sv::Component& caller, std::function<void()> onReward);

// Asks the interstitial placement for an ad after `seconds`; `placement`
// caches the one found.
void AskForInterstitial(const sv::Component& caller, sv::Ref<sv::Component>& placement,
                        float seconds);

}  // namespace game
