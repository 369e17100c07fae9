/*
 * Passes ad requests on to the placement found in the caller's scene, and ends quietly when there
 * is none.
 */
#include "game/core/ad_requests.h"

#include "engine/core/scene.h"

namespace game {

void RewardedPlacement::Describe(sv::TypeBuilder<RewardedPlacement>&) {}
void InterstitialPlacement::Describe(sv::TypeBuilder<InterstitialPlacement>&) {}

bool AskForRewardedVideo(const sv::Component& caller, std::function<void()> onReward) {
  RewardedPlacement* ads = caller.scene().FindObjectOfType<RewardedPlacement>();
  if (!ads) return false;
  ads->ShowRewardAd(std::move(onReward));
  return true;
}

void AskForInterstitial(const sv::Component& caller, sv::Ref<InterstitialPlacement>& placement,
                        float seconds) {
  // While the handle is empty each request searches again, so a placement that turns up later is
  // still found.
  if (!placement) placement = caller.scene().FindObjectOfType<InterstitialPlacement>();
  if (InterstitialPlacement* ads = placement.get()) {
    ads->ShowInterstitialWithDelay(seconds);
  }
}

}  // namespace game
