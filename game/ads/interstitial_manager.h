#pragma once
// The interstitial placement: a full-screen ad at natural pauses of play,
// never during the tutorial's first steps and at most once per cooldown.
// Every request comes through ShowInterstitialWithDelay.
#include <string>

#include "engine/sdk/analytics.h"
#include "game/core/ad_requests.h"

namespace sv {
class AdSdk;
}

namespace game {

class InterstitialManager : public InterstitialPlacement {
  SV_COMPONENT(InterstitialManager)

  static sv::Ref<InterstitialManager> Instance;
  static bool canUse;
  static float m_CoolDownTime;

  float m_LastTimeUsed = 0.f;
  int retryAttempt = 0;
  sv::AnalyticsParams interstitial;

  InterstitialManager();
  void Awake() override;
  void Start() override;

  void ShowInterstitialWithDelay(float delay) override;
  bool ShowInterstitialAd();
  void LoadInterstitial();
  // The tutorial of the world in play is far enough for interstitials.
  bool TutorialLetsAdsIn();

  static constexpr const char* kCooldownWarning =
      "[InterstitialManager] ShowInterstitialAd : Cooldown is not finished yet. skipping";
  static constexpr const char* kShowingWarning =
      "[InterstitialManager] ShowInterstitialAd: Showing...";

 private:
  sv::AdSdk* Sdk() const;
  // The interstitial unit: a setting of the ads config, never a constant in
  // the code.
  static const std::string& AdUnitId(const sv::AdSdk& sdk);
  bool live_ = false;  // the instance, not a copy on its way out
};

}  // namespace game
