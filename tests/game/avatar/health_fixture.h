#pragma once
// The lion world with what health, death and drinking need beside it: the
// heart, the revive panel with its ring, the restart panel, the revive
// effect, and stand-ins for the two ad placements.
#include <functional>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/ui/text.h"
#include "game/core/ad_requests.h"
#include "game/progression/reset_panel_manager.h"
#include "tests/game/avatar/lion_world.h"

namespace game::test {

// The rewarded placement: grants the reward at once, or never.
class RewardStub : public RewardedPlacement {
  SV_COMPONENT(RewardStub)

 public:
  bool grants = true;
  int shows = 0;
  void ShowRewardAd(std::function<void()> onReward) override {
    ++shows;
    if (grants) onReward();
  }
};
inline void RewardStub::Describe(sv::TypeBuilder<RewardStub>&) {}

// The interstitial placement: notes each request's delay.
class Interstitials : public InterstitialPlacement {
  SV_COMPONENT(Interstitials)

 public:
  std::vector<float> delays;
  void ShowInterstitialWithDelay(float seconds) override { delays.push_back(seconds); }
};
inline void Interstitials::Describe(sv::TypeBuilder<Interstitials>&) {}

struct HealthOptions {
  bool rewards = true;  // a rewarded placement is there
  std::function<void()> more;
};

class HealthWorld : public LionWorld {
 protected:
  using Options = HealthOptions;

  // Flat ground, the lion at `at` and its death screens.
  void MakeHealthWorld(const HealthOptions& o = HealthOptions(),
                       const sv::Vec3& at = sv::Vec3(0.f, 0.f, 0.f)) {
    Box(sv::Vec3(0.f, -0.5f, 0.f), sv::Vec3(400.f, 1.f, 400.f));
    WorldOptions w;
    w.more = [this, o] {
      animator->SetController(ContentLionController());
      sv::Object* hud = build->CreateObject("Hud");
      heart = build->CreateObject("Heart", hud)->AddComponent<sv::Animator>();
      heart->SetController(HeartController());
      lion->heartAnimator = heart;
      revivePanel = build->CreateObject("RevivePanel", hud);
      revivePanel->SetActive(false);
      ring = build->CreateObject("Ring", revivePanel)->AddComponent<sv::Image>();
      lion->revivePanel = revivePanel;
      lion->reviveRing = ring;
      resetPanel = build->CreateObject("ResetPanel", hud);
      resetPanel->SetActive(false);
      resetManager = resetPanel->AddComponent<ResetPanelManager>();
      resetManager->gameManager = gm;
      costText = build->CreateObject("Cost", resetPanel)->AddComponent<sv::Text>();
      resetManager->costText = costText;
      for (sv::Object* panel : {revivePanel, resetPanel}) {
        auto* cause = build->CreateObject("Cause", panel)->AddComponent<sv::Text>();
        causeTexts.push_back(cause);
        lion->deathCauseTexts.emplace_back(cause);
      }
      gm->joystickCanvas = lion->joystickCanvas;
      lion->resetPanel = resetPanel;
      reviveEffect = build->CreateObject("ReviveEffect", player);
      reviveEffect->SetActive(false);
      lion->reviveParticle = reviveEffect;
      ads = build->CreateObject("Interstitials")->AddComponent<Interstitials>();
      if (o.rewards) rewards = build->CreateObject("Rewarded")->AddComponent<RewardStub>();
      if (o.more) o.more();
    };
    MakeWorld(at, w);
    Steps(1);
  }

  static std::shared_ptr<const sv::AnimatorController> HeartController() {
    auto c = std::make_shared<sv::AnimatorController>();
    c->name = "test-heart";
    c->parameters.push_back({"Shake", sv::AnimatorParameterType::Trigger, 0.f, 0, false});
    sv::AnimatorState idle;
    idle.name = "Idle";
    c->states.push_back(idle);
    c->transitionsFrom.resize(1);
    return c;
  }

  void Hit(float points) { lion->PlayerLoseHealth(points); }
  void Die() {
    while (!lion->isDead()) Hit(50.f);
  }
  void Seconds(float s) { Steps(static_cast<int>(s / kStep + 0.5f)); }

  sv::Animator* heart = nullptr;
  sv::Object* revivePanel = nullptr;
  sv::Image* ring = nullptr;
  sv::Object* resetPanel = nullptr;
  ResetPanelManager* resetManager = nullptr;
  sv::Text* costText = nullptr;
  std::vector<sv::Text*> causeTexts;  // on the revive panel, then the restart panel
  sv::Object* reviveEffect = nullptr;
  Interstitials* ads = nullptr;
  RewardStub* rewards = nullptr;
};

}  // namespace game::test
