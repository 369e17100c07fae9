#pragma once
// The ad SDK surface the game calls: key, initialization, banner,
// interstitial and rewarded ads with their notifications. Notifications are
// queued and delivered on the game thread at the start of a later frame
// (step 1), never inside the call that caused them. Behind it runs the local
// simulator. With a missing or malformed configuration ads are off: every
// operation does nothing and nothing is ever ready.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"
#include "engine/sdk/ad_config.h"
#include "engine/sdk/ad_event.h"
#include "engine/sdk/ad_simulator.h"
#include "engine/sdk/ad_types.h"

namespace sv {

struct TimeState;

class AdSdk {
 public:
  // Logs one line when `config` is not usable (the error never holds a value).
  explicit AdSdk(const AdConfigResult& config, const TimeState* clock = nullptr);

  // False with an unusable configuration or while the player has ads off.
  bool enabled() const { return enabled_ && !turnedOff_; }
  // The player's "no ads": the banner goes, a panel showing closes without
  // its reward, and every load fails (so nothing is ever ready) until ads
  // are on again. Notifications of the change go out as usual.
  void SetTurnedOff(bool off);
  bool turnedOff() const { return turnedOff_; }
  // Told when the player turns ads off (false) or on again (true).
  AdEvent<bool> OnAvailabilityChanged;
  // The configured key and unit ids, for the game's ad components to pass
  // back in. Keep them out of fields, logs and screens.
  const AdConfig& config() const { return config_; }

  // --- SDK ---
  void SetSdkKey(std::string_view key);
  void Initialize();
  bool IsInitialized() const { return initialized_; }
  AdEvent<const SdkConfiguration&> OnSdkInitialized;

  // --- banner ---
  void CreateBanner(const std::string& adUnitId, BannerPosition position);
  void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                               const std::string& value);
  void SetBannerBackgroundColor(const std::string& adUnitId, const Vec4& color);
  void ShowBanner(const std::string& adUnitId);
  void HideBanner(const std::string& adUnitId);
  AdEvent<const AdInfo&> OnBannerLoaded;
  AdEvent<const std::string&, const AdError&> OnBannerLoadFailed;
  AdEvent<const AdInfo&> OnBannerClicked;
  AdEvent<const AdInfo&> OnBannerRevenuePaid;
  AdEvent<const AdInfo&> OnBannerExpanded;
  AdEvent<const AdInfo&> OnBannerCollapsed;

  // --- interstitial ---
  void LoadInterstitial(const std::string& adUnitId);
  bool IsInterstitialReady(const std::string& adUnitId) const;
  void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {});
  AdEvent<const AdInfo&> OnInterstitialLoaded;
  AdEvent<const std::string&, const AdError&> OnInterstitialLoadFailed;
  AdEvent<const AdInfo&> OnInterstitialDisplayed;
  AdEvent<const AdInfo&, const AdError&> OnInterstitialDisplayFailed;
  AdEvent<const AdInfo&> OnInterstitialClicked;
  AdEvent<const AdInfo&> OnInterstitialHidden;

  // --- rewarded ---
  void LoadRewardedAd(const std::string& adUnitId);
  bool IsRewardedAdReady(const std::string& adUnitId) const;
  void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {});
  AdEvent<const AdInfo&> OnRewardedAdLoaded;
  AdEvent<const std::string&, const AdError&> OnRewardedAdLoadFailed;
  AdEvent<const AdInfo&> OnRewardedAdDisplayed;
  AdEvent<const AdInfo&, const AdError&> OnRewardedAdDisplayFailed;
  AdEvent<const AdInfo&> OnRewardedAdClicked;
  AdEvent<const AdInfo&> OnRewardedAdHidden;
  AdEvent<const AdInfo&> OnRewardedAdRevenuePaid;
  AdEvent<const AdInfo&, const AdReward&> OnRewardedAdReceivedReward;
  // The older hidden notification: carries only the unit id.
  AdEvent<const std::string&> OnRewardedAdDismissed;

  // --- backend and frame ---
  AdSimulator& simulator() { return simulator_; }
  const AdSimulator& simulator() const { return simulator_; }
  // Advances the simulator and delivers the notifications queued before
  // this call. The ads system calls it at step 1 of every frame.
  void Pump();
  // Recent notification names delivered ("InterstitialLoaded", ...), oldest
  // first, for tests and the dump.
  static constexpr size_t kDeliveredLimit = 1024;
  const std::deque<std::string>& delivered() const { return delivered_; }

 private:
  double Now() const;
  bool Usable(const std::string& adUnitId, AdFormat format) const;
  const std::string& UnitOf(AdFormat format) const;
  void Deliver(const AdNotice& n);
  void Reject(AdNotice::Kind kind, AdFormat format, AdErrorCode code);
  void Collect();

  const TimeState* clock_;
  AdConfig config_;
  bool enabled_ = false;
  bool turnedOff_ = false;
  bool bannerWanted_ = false;  // shown by the game, hidden only by turning ads off
  bool keyValid_ = false;
  bool keyWarned_ = false;
  bool initialized_ = false;
  AdSimulator simulator_;
  std::vector<AdNotice> pending_;  // raised, waiting for the next Pump
  std::deque<std::string> delivered_;
};

}  // namespace sv
