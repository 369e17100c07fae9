// The house ad on screen: the panel follows the simulator, the close button
// appears with the end of the countdown, and pressing it closes the ad.
#include "engine/sdk/house_ad_view.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/ui/ui_module.h"
#include "sdk_test_util.h"

namespace sv {
namespace {

class HouseAdViewTest : public test::SdkScene {
 protected:
  // The order matters: the services and UI types go in before the view is built on the scene, and
  // the handlers are subscribed before the rewarded ad is loaded.
  void SetUp() override {
    SdkScene::SetUp();
    RegisterUiTypes();
    RegisterSdkTypes();
    ui_ = InstallUi(scene_);
    root_ = BuildHouseAdView(scene_);
    AdSdk& ads = sdk_->ads;
    // SdkScene installs the services with automated on; these tests press the buttons themselves,
    // so it is turned off.
    sim().SetAutomated(false);
    // Configure answers with an empty string when it accepts the values. With no load time two
    // frames are enough before showing, and the two-second video is what makes the countdown start
    // at "2".
    ASSERT_EQ(sim().Configure({{"loadSeconds", 0.f}, {"videoSeconds", 2.f}}), "");
    ads.SetSdkKey(ads.config().sdkKey);
    ads.Initialize();
    ads.OnRewardedAdHidden.Subscribe([this](const AdInfo&) { ++hidden_; });
    ads.OnRewardedAdClicked.Subscribe([this](const AdInfo&) { ++clicked_; });
    ads.LoadRewardedAd(ads.config().rewardedAdUnitId);
    Frames(2);
  }
  void TearDown() override { ui_.reset(); }
  AdSimulator& sim() { return sdk_->ads.simulator(); }
  // The path must exist below root_, because the result of Find is dereferenced directly. Hidden
  // parts are found too, which the tests rely on.
  Object* Part(const char* path) { return &root_->transform.Find(path)->gameObject(); }
  std::string TextOf(const char* path) { return Part(path)->GetComponent<Text>()->text; }

  std::unique_ptr<UiModule> ui_;
  Object* root_ = nullptr;
  int hidden_ = 0, clicked_ = 0;
};

TEST_F(HouseAdViewTest, ThePanelCountsDownOffersCloseAndCloses) {
  EXPECT_FALSE(Part("Panel")->activeInHierarchy());
  sdk_->ads.ShowRewardedAd(sdk_->ads.config().rewardedAdUnitId);
  Frames(1);
  EXPECT_TRUE(Part("Panel")->activeInHierarchy());
  EXPECT_EQ(TextOf("Panel/Kind"), "Rewarded video");
  EXPECT_EQ(TextOf("Panel/Countdown"), "2");
  EXPECT_FALSE(Part("Panel/Close")->activeInHierarchy());
  // Click returns an empty string when the press lands and a non-empty one when it does not.
  EXPECT_NE(ui_->ui().Click(*Part("Panel/Close")), "");  // not there yet

  EXPECT_EQ(ui_->ui().Click(*Part("Panel")), "");  // a press on the ad
  // 2.1 seconds is 126 frames, just past the end of the two-second video.
  Seconds(2.1f);
  EXPECT_EQ(clicked_, 1);
  EXPECT_TRUE(Part("Panel/Close")->activeInHierarchy());
  EXPECT_TRUE(Part("Panel/Reward")->activeInHierarchy());
  EXPECT_EQ(ui_->ui().Click(*Part("Panel/Close")), "");
  Frames(1);
  EXPECT_FALSE(Part("Panel")->activeInHierarchy());
  EXPECT_EQ(hidden_, 1);
}

TEST_F(HouseAdViewTest, TheBannerStripShowsWhileTheBannerIsShownAndSurvivesASceneChange) {
  const std::string& unit = sdk_->ads.config().bannerAdUnitId;
  sdk_->ads.CreateBanner(unit, BannerPosition::BottomCenter);
  sdk_->ads.SetBannerBackgroundColor(unit, Vec4(0.2f, 0.f, 0.f, 1.f));
  sdk_->ads.ShowBanner(unit);
  Frames(2);
  ASSERT_TRUE(Part("Banner")->activeInHierarchy());
  EXPECT_EQ(Part("Banner")->GetComponent<Image>()->color, Vec4(0.2f, 0.f, 0.f, 1.f));
  scene_.UnloadAll();
  // Checked before Part is used again, since Part goes through root_ and that pointer is only good
  // if the canvas outlived the unload.
  ASSERT_EQ(scene_.Find("/HouseAdCanvas"), root_);
  sdk_->ads.HideBanner(unit);
  Frames(1);
  EXPECT_FALSE(Part("Banner")->activeInHierarchy());
}

}  // namespace
}  // namespace sv
