/*
 * Hands the ad types, VideoOffer among them, to sv::RegisterType from one function, which keeps no
 * state and does nothing else.
 */
#include "game/ads/register.h"

#include "game/ads/ads_starter.h"
#include "game/ads/banner_manager.h"
#include "game/ads/interstitial_manager.h"
#include "game/ads/reward_video_manager.h"
#include "game/ads/video_offer.h"

namespace game {

void RegisterAdsTypes() {
  sv::RegisterType<AdsStarter>();
  sv::RegisterType<BannerManager>();
  sv::RegisterType<InterstitialManager>();
  sv::RegisterType<RewardVideoManager>();
  sv::RegisterType<VideoOffer>();
}

}  // namespace game
