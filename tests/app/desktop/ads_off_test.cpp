// The "ads" setting turned off in the pause menu: in both worlds no banner
// shows, no break or video plays, and every button that pays with a video
// is gone from its panel (nothing is free in its place); turned on again,
// the buttons are back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/sdk/ads.h"
#include "engine/services/pause_menu.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "tests/scenarios/foundation/in_process_game.h"

namespace {

// A button pays with a video when it shows the video sign or its press
// asks for a reward: found from the content, so a new one is checked too.
bool PaysWithVideo(const sv::Object& o) {
  const auto* b = o.GetComponent<sv::Button>();
  if (!b) return false;
  for (const sv::OpBinding& op : b->onClick.bindings) {
    if (op.op.find("WithReward") != std::string::npos) return true;
  }
  std::function<bool(const sv::Object&)> sign = [&](const sv::Object& x) {
    const auto* img = x.GetComponent<sv::Image>();
    if (img && img->sprite == "video") return true;
    for (const sv::Transform* c : x.transform.children()) {
      if (!c->gameObject().GetComponent<sv::Button>() && sign(c->gameObject())) return true;
    }
    return false;
  };
  return sign(o);
}

void ShowWithItsPanels(sv::Object& o) {
  for (sv::Object* p = &o; p;
       p = p->transform.parent() ? &p->transform.parent()->gameObject() : nullptr) {
    p->SetActive(true);
  }
}

class AdsOff : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    app::Options o;
    o.scene = GetParam();
    run = std::make_unique<scenario::InProcessGame>(o, "savanna-adsoff");
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Game().scene().Tick(1.f / 60.f, false);
  }
  void SetAds(sv::AdsMode mode) {
    sv::PauseMenu& menu = Game().desktop()->menu();
    sv::Settings s = menu.settings();
    s.ads = mode;
    menu.ChangeSettings(s);
  }
  std::vector<sv::Object*> VideoButtons() {
    std::vector<sv::Object*> out;
    Game().scene().ForEachObject([&](sv::Object& o) {
      if (PaysWithVideo(o)) out.push_back(&o);
    });
    return out;
  }
  app::GameApp& Game() { return run->app(); }
  std::unique_ptr<scenario::InProcessGame> run;
};

TEST_P(AdsOff, NoAdSurfaceShowsAndEveryVideoButtonIsGoneUntilTurnedOn) {
  sv::Scene& scene = Game().scene();
  sv::AdSdk* sdk = scene.Get<sv::AdSdk>();
  ASSERT_NE(sdk, nullptr);
  Frames(120);  // the placements have loaded their first ads
  std::vector<sv::Object*> buttons = VideoButtons();
  ASSERT_GE(buttons.size(), 6u) << "upgrades, breeding, extension, revivals";

  SetAds(sv::AdsMode::Off);
  const std::string banner = sdk->config().bannerAdUnitId;
  sdk->ShowBanner(banner);
  sdk->ShowInterstitial(sdk->config().interstitialAdUnitId);
  sdk->ShowRewardedAd(sdk->config().rewardedAdUnitId);
  for (sv::Object* b : buttons) ShowWithItsPanels(*b);
  Frames(600);
  EXPECT_FALSE(sdk->simulator().banner().drawn());
  EXPECT_FALSE(sdk->simulator().panel().showing);
  EXPECT_FALSE(sdk->IsRewardedAdReady(sdk->config().rewardedAdUnitId));
  EXPECT_FALSE(sdk->IsInterstitialReady(sdk->config().interstitialAdUnitId));
  for (sv::Object* b : buttons) EXPECT_FALSE(b->activeInHierarchy()) << b->name;

  SetAds(sv::AdsMode::Simulated);
  Frames(2);
  for (sv::Object* b : buttons) EXPECT_TRUE(b->activeInHierarchy()) << b->name;
}

INSTANTIATE_TEST_SUITE_P(Worlds, AdsOff, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "Lion" : "Crocodile"; });

}  // namespace
