#pragma once

namespace game {

// AdsStarter, BannerManager, InterstitialManager, RewardVideoManager.
void RegisterAdsTypes();

}  // namespace game
