/*
 * Keeps an interstitial ad requested and shows it on demand, subject to tutorial progress, a
 * cooldown and a switch. Start subscribes to the SDK's events and requests the first ad; from then
 * on, hiding an ad or failing to display it requests the next, and a failed load schedules a
 * retry. Only the instance that claimed the single slot in Awake does this.
 */
#include "game/ads/interstitial_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/sdk/ads.h"
#include "game/ads/ad_report.h"
#include "game/ads/single_instance.h"
#include "game/core/keys.h"
#include "game/core/store_access.h"

namespace game {

sv::Ref<InterstitialManager> InterstitialManager::Instance;
bool InterstitialManager::canUse = true;
float InterstitialManager::m_CoolDownTime = 37.f;

// Doubles with each failure: 2, 4, 8 and so on, staying at 64 from the sixth; the lower clamp
// treats 0 as 1.
float RetryDelay(int failures) { return std::exp2(static_cast<float>(std::clamp(failures, 1, 6))); }

void InterstitialManager::Describe(sv::TypeBuilder<InterstitialManager>& t) {
  SV_FIELDS(t, m_LastTimeUsed, retryAttempt);
  // Invoke calls below name LoadInterstitial and ShowInterstitialAd as strings, so a rename must
  // change those too.
  SV_OPS(t, ShowInterstitialWithDelay, ShowInterstitialAd, LoadInterstitial);
}

InterstitialManager::InterstitialManager()
    : interstitial(AdEventParams("interstitial", "ad_on_play")) {}

void InterstitialManager::Awake() { live_ = ClaimSingleInstance(*this, Instance); }

const std::string& InterstitialManager::AdUnitId(const sv::AdSdk& sdk) {
  return sdk.config().interstitialAdUnitId;
}

sv::AdSdk* InterstitialManager::Sdk() const { return scene().Get<sv::AdSdk>(); }

void InterstitialManager::Start() {
  if (!live_) return;
  sv::AdSdk* sdk = Sdk();
  if (!sdk) return;
  sdk->OnInterstitialLoaded.Subscribe(*this, [this](const sv::AdInfo&) { retryAttempt = 0; });
  sdk->OnInterstitialLoadFailed.Subscribe(*this, [this](const std::string&, const sv::AdError&) {
    // Counted before the delay is worked out, so the first failure waits 2; a successful load
    // resets the count.
    ++retryAttempt;
    Invoke("LoadInterstitial", RetryDelay(retryAttempt));
  });
  sdk->OnInterstitialDisplayed.Subscribe(*this, [this](const sv::AdInfo&) {
    ReportAdEvent(*this, interstitial, "video_ads_watch", "watched", "true");
  });
  sdk->OnInterstitialClicked.Subscribe(*this, [](const sv::AdInfo&) {});
  sdk->OnInterstitialHidden.Subscribe(*this, [this](const sv::AdInfo&) { LoadInterstitial(); });
  sdk->OnInterstitialDisplayFailed.Subscribe(
      *this, [this](const sv::AdInfo&, const sv::AdError&) { LoadInterstitial(); });
  LoadInterstitial();
}

void InterstitialManager::LoadInterstitial() {
  if (sv::AdSdk* sdk = Sdk()) sdk->LoadInterstitial(AdUnitId(*sdk));
}

void InterstitialManager::ShowInterstitialWithDelay(float delay) {
  Invoke("ShowInterstitialAd", delay);
}

bool InterstitialManager::TutorialLetsAdsIn() {
  // Each world's own tutorial gates it, up to the mate's lesson; a missing
  // key reads 0: a player who never started the tutorial is in it.
  const sv::KeyValueStore& store = Store(*this);
  if (scene().sceneIndex() == keys::kCrocWorld) {
    return store.GetInt(KeyOf(World::Croc, keys::MotherTut)) > 0;
  }
  // Every scene other than the croc world is judged by the lion key; a stored 4 still blocks ads
  // and 5 lets them in.
  return store.GetInt(KeyOf(World::Lion, keys::ArrowTargetIndex)) > 4;
}

bool InterstitialManager::ShowInterstitialAd() {
  if (!TutorialLetsAdsIn()) return false;
  const float now = Time().time;
  if (m_LastTimeUsed + m_CoolDownTime > now) {
    sv::LogWarn(kCooldownWarning);
    return false;
  }
  // Set before canUse and readiness are checked, so a request that ends without an ad also starts
  // the cooldown: with 37, one at time 100 turns others away until 137.
  m_LastTimeUsed = now;
  if (!canUse) {
    sv::LogWarn(kCooldownWarning);
    return false;
  }
  sv::AdSdk* sdk = Sdk();
  if (sdk && sdk->IsInterstitialReady(AdUnitId(*sdk))) {
    sv::LogWarn(kShowingWarning);
    sdk->ShowInterstitial(AdUnitId(*sdk));
    ReportAdEvent(*this, interstitial, "video_ads_available", "success", "true");
    ReportAdEvent(*this, interstitial, "video_ads_started", "start", "true");
    return true;
  }
  // Reached both without an SDK and when no ad is ready; the refusals above return without a
  // report.
  ReportAdEvent(*this, interstitial, "video_ads_available", "not_available", "false");
  return false;
}

}  // namespace game
