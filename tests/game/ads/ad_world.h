#pragma once
// A scene with the ad SDK on its simulator, the configured units, and the
// game's ad placements as the lion world carries them.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/services/scene_services.h"
#include "engine/store/memory_store.h"
#include "game/ads/ads_starter.h"
#include "game/ads/banner_manager.h"
#include "game/ads/interstitial_manager.h"
#include "game/ads/reward_video_manager.h"

namespace game::test {

inline constexpr float kFrame = 0.05f;

struct Sent {
  std::string name;
  std::string result;
  std::string connection;
  bool operator==(const Sent&) const = default;
};
inline void PrintTo(const Sent& s, std::ostream* os) {
  *os << s.name << "(" << s.result << ", " << s.connection << ")";
}

inline const Sent kAvailable{"video_ads_available", "success", "true"};
inline const Sent kStarted{"video_ads_started", "start", "true"};
inline const Sent kWatched{"video_ads_watch", "watched", "true"};
// The interstitial says there is no connection; the rewarded one does not.
inline const Sent kNoInterstitial{"video_ads_available", "not_available", "false"};
inline const Sent kNoRewarded{"video_ads_available", "not_available", "true"};

class AdWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    sv::SetLogQuiet(true);
    sv::ClearLogLines();
    sv::SceneServicesOptions o;
    o.store = &store;
    o.adConfigFile = std::string(SAVANNA_SOURCE_DIR) + "/content/config/ads.json";
    o.withNavigation = false;
    services = sv::InstallSceneServices(scene, o);
  }
  void TearDown() override {
    InterstitialManager::canUse = true;
    InterstitialManager::m_CoolDownTime = 37.f;
    services.reset();
  }
  sv::AdSdk& sdk() { return services->sdk->ads; }
  sv::Analytics& analytics() { return services->sdk->analytics; }

  // The placements, with the simulator set as `settings` says and the
  // tutorial at `step` (none: the key is missing).
  void Make(const nlohmann::json& settings, std::optional<int> step) {
    ASSERT_EQ(sdk().simulator().Configure(settings), "");
    if (step) store.SetInt("ArrowTargetIndex", *step);
    sv::Object* o = scene.CreateObject("Ads");
    o->AddComponent<AdsStarter>();
    interstitial = o->AddComponent<InterstitialManager>();
    rewarded = o->AddComponent<RewardVideoManager>();
    banner = o->AddComponent<BannerManager>();
    scene.Tick(kFrame, false);
  }
  void RunUntil(float t) {
    while (scene.time.time < t) scene.Tick(kFrame, false);
  }
  // Ad events since the last call (of one placement's "ad_type", if given).
  std::vector<Sent> Events(const char* adType = nullptr) {
    std::vector<Sent> out;
    const auto& all = analytics().events();
    for (; seen < all.size(); ++seen) {
      const sv::AnalyticsEvent& e = all[seen];
      if (e.name.rfind("video_ads_", 0) != 0) continue;
      if (adType && std::get<std::string>(e.params.at("ad_type")) != adType) continue;
      out.push_back({e.name, std::get<std::string>(e.params.at("result")),
                     std::get<std::string>(e.params.at("connection"))});
    }
    return out;
  }

  sv::MemoryStore store;
  sv::Scene scene;
  std::unique_ptr<sv::SceneServices> services;
  InterstitialManager* interstitial = nullptr;
  RewardVideoManager* rewarded = nullptr;
  BannerManager* banner = nullptr;
  size_t seen = 0;
};

}  // namespace game::test
