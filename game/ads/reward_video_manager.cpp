/*
 * Keeps one rewarded video loaded, shows it on request and runs the caller's action once the SDK
 * reports the reward. ShowRewardAd stores the action in onRewardEvent, and RewardEarned takes it
 * out again. Closing, dismissing, earning or failing to display a video each ask for the next
 * load, while failed loads wait for RetryDelay.
 */
#include "game/ads/reward_video_manager.h"

#include "engine/sdk/ads.h"
#include "game/ads/ad_report.h"
#include "game/ads/interstitial_manager.h"
#include "game/ads/single_instance.h"

namespace game {

sv::Ref<RewardVideoManager> RewardVideoManager::Instance;

void RewardVideoManager::Describe(sv::TypeBuilder<RewardVideoManager>& t) {
  SV_FIELDS(t, retryAttempt);
  SV_OPS(t, LoadRewardedAd);
}

RewardVideoManager::RewardVideoManager() : reward1(AdEventParams("rewarded", "rewarded")) {}

void RewardVideoManager::Awake() {
  live_ = ClaimSingleInstance(*this, Instance);
  // Read here because LoadRewardedAd uses the stored id, and Start calls it at once.
  if (sv::AdSdk* sdk = Sdk()) adUnitId = sdk->config().rewardedAdUnitId;
}

sv::AdSdk* RewardVideoManager::Sdk() const { return scene().Get<sv::AdSdk>(); }

void RewardVideoManager::Start() {
  if (!live_) return;
  sv::AdSdk* sdk = Sdk();
  if (!sdk) return;
  LoadRewardedAd();
  sdk->OnRewardedAdLoaded.Subscribe(*this, [this](const sv::AdInfo&) { retryAttempt = 0; });
  sdk->OnRewardedAdLoadFailed.Subscribe(*this, [this](const std::string&, const sv::AdError&) {
    ++retryAttempt;
    Invoke("LoadRewardedAd", RetryDelay(retryAttempt));
    NotAvailable();
  });
  sdk->OnRewardedAdDisplayed.Subscribe(*this, [](const sv::AdInfo&) {});
  sdk->OnRewardedAdDisplayFailed.Subscribe(*this, [this](const sv::AdInfo&, const sv::AdError&) {
    LoadRewardedAd();
    NotAvailable();
  });
  sdk->OnRewardedAdClicked.Subscribe(*this, [](const sv::AdInfo&) {});
  sdk->OnRewardedAdHidden.Subscribe(*this, [this](const sv::AdInfo&) { LoadRewardedAd(); });
  sdk->OnRewardedAdDismissed.Subscribe(*this, [this](const std::string&) { LoadRewardedAd(); });
  sdk->OnRewardedAdRevenuePaid.Subscribe(*this, [](const sv::AdInfo&) {});
  sdk->OnRewardedAdReceivedReward.Subscribe(
      *this, [this](const sv::AdInfo&, const sv::AdReward&) { RewardEarned(); });
}

void RewardVideoManager::LoadRewardedAd() {
  if (sv::AdSdk* sdk = Sdk()) sdk->LoadRewardedAd(adUnitId);
}

void RewardVideoManager::NotAvailable() {
  ReportAdEvent(*this, reward1, "video_ads_available", "not_available", "true");
}

void RewardVideoManager::RewardEarned() {
  // The action belongs to the show that earned it: a second reward notice
  // for the same show must not run it twice.
  std::function<void()> action = std::move(onRewardEvent);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly. Doing this
  // before the call lets the action request another video without its new callback being erased.
  onRewardEvent = nullptr;
  if (action) action();
  ReportAdEvent(*this, reward1, "video_ads_watch", "watched", "true");
  LoadRewardedAd();
}

void RewardVideoManager::ShowRewardAd(std::function<void()> onReward) {
  sv::AdSdk* sdk = Sdk();
  if (sdk && sdk->IsRewardedAdReady(adUnitId)) {
    // Stored before the show starts, so a reward notice finds it. When no video is ready, onReward
    // is dropped and never runs.
    onRewardEvent = std::move(onReward);
    sdk->ShowRewardedAd(adUnitId);
    ReportAdEvent(*this, reward1, "video_ads_available", "success", "true");
    ReportAdEvent(*this, reward1, "video_ads_started", "start", "true");
  }
  LoadRewardedAd();
  // No interstitial may follow a rewarded request within the cooldown.
  if (InterstitialManager* interstitial = InterstitialManager::Instance.get()) {
    // This happens whether or not a video was shown: a request at 200 with a cooldown of 37 holds
    // interstitials back until 237.
    interstitial->m_LastTimeUsed = Time().time;
  }
}

}  // namespace game
