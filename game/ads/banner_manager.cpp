/*
 * Creates the scene's banner in Start and shows it on request under the same ad unit id, which
 * both steps read from the SDK's config. Without an ad SDK in the scene, both do nothing. Start
 * must have run before ShowBannerAd for there to be a banner of this unit to show.
 */
#include "game/ads/banner_manager.h"

#include "engine/core/scene.h"
#include "engine/sdk/ads.h"

namespace game {

sv::Ref<BannerManager> BannerManager::Instance;

void BannerManager::Describe(sv::TypeBuilder<BannerManager>& t) {
  SV_FIELDS(t, refresh, deltaTime, fps);
  SV_OPS(t, ShowBannerAd);
}

// The run loop already paces frames at the display's rate.
void BannerManager::Awake() { Instance = this; }

void BannerManager::Start() {
  sv::AdSdk* sdk = scene().Get<sv::AdSdk>();
  if (!sdk) return;
  const std::string& unit = sdk->config().bannerAdUnitId;
  sdk->CreateBanner(unit, sv::BannerPosition::BottomCenter);
  sdk->SetBannerExtraParameter(unit, "ad_refresh_seconds", "30");
  sdk->SetBannerBackgroundColor(unit, sv::Vec4(0.f, 0.f, 0.f, 1.f));
  // The banner's notifications change nothing in the game.
  sdk->OnBannerLoaded.Subscribe(*this, [](const sv::AdInfo&) {});
  sdk->OnBannerLoadFailed.Subscribe(*this, [](const std::string&, const sv::AdError&) {});
  sdk->OnBannerClicked.Subscribe(*this, [](const sv::AdInfo&) {});
  sdk->OnBannerRevenuePaid.Subscribe(*this, [](const sv::AdInfo&) {});
  sdk->OnBannerExpanded.Subscribe(*this, [](const sv::AdInfo&) {});
  sdk->OnBannerCollapsed.Subscribe(*this, [](const sv::AdInfo&) {});
}

void BannerManager::ShowBannerAd() {
  // Fetches the SDK anew on each call, so no pointer to it is kept between scenes.
  if (sv::AdSdk* sdk = scene().Get<sv::AdSdk>()) sdk->ShowBanner(sdk->config().bannerAdUnitId);
}

}  // namespace game
