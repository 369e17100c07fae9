#pragma once
// How game code asks for ads. The placements outlive scene changes, so no
// scene file can name them: they are found in the scene when first needed.
// While a placement is missing, a request just ends.
#include <functional>

#include "engine/core/handle.h"

namespace sv {
class Component;
class Scene;
}  // namespace sv

namespace game {

// What the rewarded placement offers: show a video and run `onReward` once
// the reward is earned (never when no video was shown).
class RewardedPlacement {
 public:
  virtual ~RewardedPlacement() = default;
  virtual void ShowRewardAd(std::function<void()> onReward) = 0;
};

// The rewarded placement of the scene, or null.
RewardedPlacement* FindRewardedPlacement(const sv::Scene& scene);

// Asks the interstitial placement for an ad after `seconds`; `cache` keeps
// the placement once found.
void AskForInterstitial(const sv::Component& asker, sv::Ref<sv::Component>& cache, float seconds);

}  // namespace game
