#include "game/core/ad_requests.h"

#include "engine/core/scene.h"
#include "game/core/named_calls.h"

namespace game {

void RewardedPlacement::Describe(sv::TypeBuilder<RewardedPlacement>&) {}

bool AskForRewardedVideo(const sv::Component& caller, std::function<void()> onReward) {
  RewardedPlacement* ads = caller.scene().FindObjectOfType<RewardedPlacement>();
  if (!ads) return false;
  ads->ShowRewardAd(std::move(onReward));
  return true;
}

void AskForInterstitial(const sv::Component& caller, sv::Ref<sv::Component>& placement,
                        float seconds) {
  if (!placement) {
    sv::Component* found = nullptr;
    caller.scene().ForEachObject([&found](sv::Object& o) {
      if (!found) found = o.GetComponent("InterstitialManager");
    });
    placement = found;
  }
  if (sv::Component* ads = placement.get()) {
    CallNamed(ads, calls::ShowInterstitialWithDelay, seconds);
  }
}

}  // namespace game
