/*
 * Carries the game's ad calls to the simulator and the simulator's answers back as events. An
 * operation that passes its checks runs on the simulator, and Collect then moves any notices it
 * raised to the end of pending_; a refused request joins the same queue through Reject. Pump
 * advances the simulator, collects once more and hands the queued notices to Deliver, which
 * records a name and emits the event for that format and kind. The simulator takes its time from
 * Now, so it follows the unscaled clock.
 */
#include "engine/sdk/ads.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/time/clock.h"

namespace sv {

// Deliver puts this in front of the notice name, so Rewarded gives "RewardedAd" and a loaded one
// is recorded as "RewardedAdLoaded".
const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "Banner";
    case AdFormat::Interstitial:
      return "Interstitial";
    case AdFormat::Rewarded:
      return "RewardedAd";
  }
  return "";
}

const char* AdErrorName(AdErrorCode code) {
  switch (code) {
    case AdErrorCode::NoFill:
      return "no fill";
    case AdErrorCode::NotInitialized:
      return "not initialized";
    case AdErrorCode::InvalidAdUnit:
      return "not a configured ad unit for this format";
    case AdErrorCode::NotReady:
      return "no ad is ready";
    case AdErrorCode::AlreadyShowing:
      return "another ad is showing";
    case AdErrorCode::DisplayFailed:
      return "the ad could not be displayed";
  }
  return "";
}

// RewardReceived reads "ReceivedReward" here, so the joined name is "RewardedAdReceivedReward",
// like the event it belongs to.
const char* AdNoticeName(AdNotice::Kind kind) {
  using K = AdNotice::Kind;
  switch (kind) {
    case K::SdkInitialized:
      return "SdkInitialized";
    case K::Loaded:
      return "Loaded";
    case K::LoadFailed:
      return "LoadFailed";
    case K::Displayed:
      return "Displayed";
    case K::DisplayFailed:
      return "DisplayFailed";
    case K::Clicked:
      return "Clicked";
    case K::Hidden:
      return "Hidden";
    case K::Dismissed:
      return "Dismissed";
    case K::RevenuePaid:
      return "RevenuePaid";
    case K::RewardReceived:
      return "ReceivedReward";
    case K::Expanded:
      return "Expanded";
    case K::Collapsed:
      return "Collapsed";
  }
  return "";
}

// Only a good configuration sets enabled_, and nothing sets it later, so a bad one keeps ads off
// for the life of the object. The clock is kept as a bare pointer and must outlive it.
AdSdk::AdSdk(const AdConfigResult& config, const TimeState* clock) : clock_(clock) {
  if (config.ok) {
    config_ = config.config;
    enabled_ = true;
  } else {
    LogWarn("ads disabled: " + config.error);
  }
}

// Without a clock, time stands still at 0.
double AdSdk::Now() const { return clock_ ? static_cast<double>(clock_->unscaledTime) : 0.0; }

const std::string& AdSdk::UnitOf(AdFormat format) const {
  switch (format) {
    case AdFormat::Banner:
      return config_.bannerAdUnitId;
    case AdFormat::Interstitial:
      return config_.interstitialAdUnitId;
    case AdFormat::Rewarded:
      break;
  }
  // Rewarded leaves the switch to end here, which also gives every path a reference into config_
  // to return.
  return config_.rewardedAdUnitId;
}

// False for any id while ads are turned off, so a caller that must tell "off" from "wrong unit"
// tests turnedOff_ before calling this.
bool AdSdk::Usable(const std::string& adUnitId, AdFormat format) const {
  return enabled() && adUnitId == UnitOf(format);
}

void AdSdk::SetTurnedOff(bool off) {
  // With no change, or with an unusable configuration, only the flag is kept: the simulator is
  // left alone and no event goes out.
  if (off == turnedOff_ || !enabled_) {
    turnedOff_ = off;
    return;
  }
  turnedOff_ = off;
  // Turning ads on brings the banner back only if the game's last wish was to show it.
  simulator_.SetBannerVisible(!off && bannerWanted_);
  if (off) simulator_.Dismiss();
  Collect();
  // Emitted inside this call, not queued, so handlers hear of the change before the notices
  // collected above reach them in a later Pump. turnedOff_ is already set, so enabled() gives them
  // the new state.
  OnAvailabilityChanged.Emit(!off);
}

void AdSdk::Collect() {
  for (AdNotice& n : simulator_.TakeNotices()) pending_.push_back(std::move(n));
}

// Queues a failure as if the simulator had raised it, so the game hears of a refusal through the
// same events as any other failure. Placement stays empty.
void AdSdk::Reject(AdNotice::Kind kind, AdFormat format, AdErrorCode code) {
  Collect();  // keep the order in which things happened
  AdNotice n;
  n.kind = kind;
  n.format = format;
  n.error = code;
  pending_.push_back(std::move(n));
}

// --- SDK ---

void AdSdk::SetSdkKey(std::string_view key) { keyValid_ = IsValidSdkKey(key); }

void AdSdk::Initialize() {
  if (!enabled_) return;
  if (!keyValid_) {
    // Warns once however often the game retries; setting a valid key later lets the next call
    // through.
    if (!keyWarned_) LogWarn("ads disabled: the SDK key set before Initialize is not valid");
    keyWarned_ = true;
    return;
  }
  // This only asks for the start. IsInitialized() turns true when Deliver handles the
  // SdkInitialized notice.
  simulator_.Initialize();
  Collect();
}

// --- banner ---

void AdSdk::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  if (!enabled_) return;
  if (!Usable(adUnitId, AdFormat::Banner)) {
    Reject(AdNotice::Kind::LoadFailed, AdFormat::Banner, AdErrorCode::InvalidAdUnit);
    return;
  }
  simulator_.CreateBanner(position, Now());
  Collect();
}

void AdSdk::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                    const std::string& value) {
  if (!Usable(adUnitId, AdFormat::Banner)) return;
  if (key == "ad_refresh_seconds") {
    char* end = nullptr;
    float seconds = std::strtof(value.c_str(), &end);
    // The whole text must be a number: "30" passes, while "30s" leaves `end` on the 's' and is
    // ignored. Empty text needs its own test because there `end` also points at the terminator.
    if (end && *end == '\0' && !value.empty()) simulator_.SetBannerRefreshSeconds(seconds);
  }
}

void AdSdk::SetBannerBackgroundColor(const std::string& adUnitId, const Vec4& color) {
  if (Usable(adUnitId, AdFormat::Banner)) simulator_.SetBannerBackgroundColor(color);
}

void AdSdk::ShowBanner(const std::string& adUnitId) {
  // Compares the id directly because Usable is false while ads are off, and the wish to show must
  // be noted even then for SetTurnedOff to restore.
  if (!enabled_ || adUnitId != UnitOf(AdFormat::Banner)) return;
  bannerWanted_ = true;
  if (turnedOff_) return;
  simulator_.SetBannerVisible(true);
  Collect();
}

void AdSdk::HideBanner(const std::string& adUnitId) {
  if (!enabled_ || adUnitId != UnitOf(AdFormat::Banner)) return;
  // Clearing the wish while ads are off keeps the banner hidden when they come back on.
  bannerWanted_ = false;
  simulator_.SetBannerVisible(false);
  Collect();
}

// --- interstitial and rewarded ---

void AdSdk::LoadInterstitial(const std::string& adUnitId) {
  // Tests enabled_ and not enabled(), so that a request made while ads are off still gets an
  // answer.
  if (!enabled_) return;
  // Failing keeps the game's retries going for when ads come back on.
  if (turnedOff_)
    return Reject(AdNotice::Kind::LoadFailed, AdFormat::Interstitial, AdErrorCode::NoFill);
  // Ads are known to be on here, so a failure can only mean a wrong unit id.
  if (!Usable(adUnitId, AdFormat::Interstitial)) {
    Reject(AdNotice::Kind::LoadFailed, AdFormat::Interstitial, AdErrorCode::InvalidAdUnit);
    return;
  }
  simulator_.Load(AdFormat::Interstitial, Now());
  Collect();
}

bool AdSdk::IsInterstitialReady(const std::string& adUnitId) const {
  return Usable(adUnitId, AdFormat::Interstitial) && simulator_.IsReady(AdFormat::Interstitial);
}

void AdSdk::ShowInterstitial(const std::string& adUnitId, const std::string& placement) {
  // Unlike a load, a show while ads are off queues nothing, so no DisplayFailed follows.
  if (!enabled()) return;
  if (!Usable(adUnitId, AdFormat::Interstitial)) {
    Reject(AdNotice::Kind::DisplayFailed, AdFormat::Interstitial, AdErrorCode::InvalidAdUnit);
    return;
  }
  simulator_.Show(AdFormat::Interstitial, placement, Now());
  Collect();
}

void AdSdk::LoadRewardedAd(const std::string& adUnitId) {
  if (!enabled_) return;
  // Failing keeps the game's retries going for when ads come back on.
  if (turnedOff_)
    return Reject(AdNotice::Kind::LoadFailed, AdFormat::Rewarded, AdErrorCode::NoFill);
  if (!Usable(adUnitId, AdFormat::Rewarded)) {
    Reject(AdNotice::Kind::LoadFailed, AdFormat::Rewarded, AdErrorCode::InvalidAdUnit);
    return;
  }
  simulator_.Load(AdFormat::Rewarded, Now());
  Collect();
}

bool AdSdk::IsRewardedAdReady(const std::string& adUnitId) const {
  return Usable(adUnitId, AdFormat::Rewarded) && simulator_.IsReady(AdFormat::Rewarded);
}

void AdSdk::ShowRewardedAd(const std::string& adUnitId, const std::string& placement) {
  if (!enabled()) return;
  if (!Usable(adUnitId, AdFormat::Rewarded)) {
    Reject(AdNotice::Kind::DisplayFailed, AdFormat::Rewarded, AdErrorCode::InvalidAdUnit);
    return;
  }
  simulator_.Show(AdFormat::Rewarded, placement, Now());
  Collect();
}

// --- delivery ---

void AdSdk::Pump() {
  // Keeps running while the player has ads off; otherwise the failed loads and the closing of a
  // panel would never be delivered.
  if (!enabled_) return;
  simulator_.Advance(Now());
  Collect();
  // Handlers may call back into the SDK; what they raise waits for the next frame.
  std::vector<AdNotice> now;
  // Emptying pending_ first also protects the loop: a handler that starts a load may append to
  // pending_, which could invalidate iterators over it.
  now.swap(pending_);
  for (const AdNotice& n : now) Deliver(n);
}

void AdSdk::Deliver(const AdNotice& n) {
  using K = AdNotice::Kind;
  std::string name = n.kind == K::SdkInitialized
                         ? std::string("SdkInitialized")
                         : std::string(AdFormatName(n.format)) + AdNoticeName(n.kind);
  // Drops the oldest name once 1024 are held. Names are built from format and kind alone, so no
  // unit id gets in.
  if (delivered_.size() >= kDeliveredLimit) delivered_.pop_front();
  delivered_.push_back(name);

  AdInfo info;
  info.adUnitIdentifier = UnitOf(n.format);
  info.format = n.format;
  info.placement = n.placement;
  info.revenue = n.revenue;
  // Built for every notice, but only the load and display failures pass it on.
  AdError error{n.error, AdErrorName(n.error)};

  if (n.kind == K::SdkInitialized) {
    // Set before the event so that handlers already see IsInitialized() as true.
    initialized_ = true;
    OnSdkInitialized.Emit(SdkConfiguration{});
    return;
  }
  switch (n.format) {
    case AdFormat::Banner:
      switch (n.kind) {
        case K::Loaded:
          return OnBannerLoaded.Emit(info);
        case K::LoadFailed:
          return OnBannerLoadFailed.Emit(info.adUnitIdentifier, error);
        case K::Clicked:
          return OnBannerClicked.Emit(info);
        case K::RevenuePaid:
          return OnBannerRevenuePaid.Emit(info);
        case K::Expanded:
          return OnBannerExpanded.Emit(info);
        case K::Collapsed:
          return OnBannerCollapsed.Emit(info);
        // A kind without an event for its format ends here, though its name is already in
        // delivered_.
        default:
          return;
      }
    case AdFormat::Interstitial:
      switch (n.kind) {
        case K::Loaded:
          return OnInterstitialLoaded.Emit(info);
        case K::LoadFailed:
          return OnInterstitialLoadFailed.Emit(info.adUnitIdentifier, error);
        case K::Displayed:
          return OnInterstitialDisplayed.Emit(info);
        case K::DisplayFailed:
          return OnInterstitialDisplayFailed.Emit(info, error);
        case K::Clicked:
          return OnInterstitialClicked.Emit(info);
        case K::Hidden:
          return OnInterstitialHidden.Emit(info);
        // RevenuePaid lands here too, as interstitials have no revenue event.
        default:
          return;
      }
    case AdFormat::Rewarded:
      switch (n.kind) {
        case K::Loaded:
          return OnRewardedAdLoaded.Emit(info);
        case K::LoadFailed:
          return OnRewardedAdLoadFailed.Emit(info.adUnitIdentifier, error);
        case K::Displayed:
          return OnRewardedAdDisplayed.Emit(info);
        case K::DisplayFailed:
          return OnRewardedAdDisplayFailed.Emit(info, error);
        case K::Clicked:
          return OnRewardedAdClicked.Emit(info);
        case K::Hidden:
          return OnRewardedAdHidden.Emit(info);
        case K::Dismissed:
          return OnRewardedAdDismissed.Emit(info.adUnitIdentifier);
        case K::RevenuePaid:
          return OnRewardedAdRevenuePaid.Emit(info);
        case K::RewardReceived:
          // The notice carries no reward, so handlers get the defaults: label "reward", amount 1.
          return OnRewardedAdReceivedReward.Emit(info, AdReward{});
        default:
          return;
      }
  }
}

}  // namespace sv
