#include "game/core/ad_requests.h"

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "game/core/named_calls.h"

namespace game {

RewardedPlacement* FindRewardedPlacement(const sv::Scene& scene) {
  RewardedPlacement* found = nullptr;
  scene.ForEachObject([&found](sv::Object& o) {
    if (found || !o.activeInHierarchy()) return;
    for (const auto& c : o.components()) {
      if (auto* p = dynamic_cast<RewardedPlacement*>(c.get())) {
        found = p;
        return;
      }
    }
  });
  return found;
}

void AskForInterstitial(const sv::Component& asker, sv::Ref<sv::Component>& cache, float seconds) {
  if (!cache) {
    sv::Component* found = nullptr;
    asker.scene().ForEachObject([&found](sv::Object& o) {
      if (!found) found = o.GetComponent("InterstitialManager");
    });
    cache = found;
  }
  if (sv::Component* ads = cache.get()) CallNamed(ads, calls::ShowInterstitialWithDelay, seconds);
}

}  // namespace game
