/*
 * Claims the single instance, then sets up the ad SDK; it subscribes before Initialize so the
 * ready notice cannot come too early.
 */
#include "game/ads/ads_starter.h"

#include "engine/sdk/ads.h"
#include "game/ads/reward_video_manager.h"
#include "game/ads/single_instance.h"

namespace game {

sv::Ref<AdsStarter> AdsStarter::Instance;

void AdsStarter::Describe(sv::TypeBuilder<AdsStarter>& t) { t.Order(-90); }

void AdsStarter::Awake() {
  if (!ClaimSingleInstance(*this, Instance)) return;
  sv::AdSdk* sdk = scene().Get<sv::AdSdk>();
  if (!sdk) return;
  sdk->OnSdkInitialized.Subscribe(*this, [](const sv::SdkConfiguration&) {
    // Looked up when the notice arrives, so the pointer is the instance of that moment.
    if (RewardVideoManager* rewarded = RewardVideoManager::Instance.get()) {
      rewarded->LoadRewardedAd();
    }
  });
  sdk->SetSdkKey(sdk->config().sdkKey);
  sdk->Initialize();
}

}  // namespace game
