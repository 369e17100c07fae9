// The rewarded placement: the reward runs only when earned, what each show
// reports, its retries, its hold on interstitials, and the placements'
// single instances across scene changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/game/ads/ad_world.h"

namespace game::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Rewarded : public AdWorld {
 protected:
  // Asks for a video whose reward notes how many ad events came before it.
  void Ask() {
    // The reward captures the fixture, and it records the event count at the moment it runs.
    // Comparing that with the final count shows the order of reward and report.
    rewarded->ShowRewardAd([this] {
      ++rewards;
      eventsBeforeReward = analytics().events().size();
    });
  }
  int rewards = 0;
  size_t eventsBeforeReward = 0;
};

struct VideoCase {
  const char* name;
  nlohmann::json ads;
  int rewards;
  std::vector<Sent> events;
};
void PrintTo(const VideoCase& c, std::ostream* os) { *os << c.name; }

class RewardedVideo : public Rewarded, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(RewardedVideo, TheRewardRunsOnlyFromTheEarnedNotice) {
  const VideoCase& c = GetParam();
  Make(c.ads, 6);
  RunUntil(5.f);
  // Moves past earlier reports, so the list compared below starts with the request.
  Events();
  Ask();
  EXPECT_EQ(rewards, 0) << "never from the request itself";
  // A 3 s video asked for at 5 s ends near 8 s, well before this, but a load of 30 s is still
  // running.
  RunUntil(12.f);
  EXPECT_EQ(rewards, c.rewards);
  EXPECT_EQ(Events(), c.events);
  if (c.rewards) {
    EXPECT_EQ(analytics().events().back().name, "video_ads_watch");
    // If the log ends with six events, the reward must have seen five: everything except the watch
    // that follows it.
    EXPECT_EQ(eventsBeforeReward, analytics().events().size() - 1)
        << "the action runs before the watch is reported";
  }
}

// A video that ends unearned leaves out the watch report and nothing takes its place. A display
// failure comes after "started" has been sent, so that row has the start followed by
// not_available.
INSTANTIATE_TEST_SUITE_P(
    Table, RewardedVideo,
    ::testing::Values(
        VideoCase{"Watched", {{"videoSeconds", 3}}, 1, {kAvailable, kStarted, kWatched}},
        VideoCase{"EndedWithoutReward",
                  {{"videoSeconds", 3}, {"rewardCompletes", false}},
                  0,
                  {kAvailable, kStarted}},
        // The first video is still loading when the button is pressed.
        VideoCase{"NothingReadySaysNothing", {{"loadSeconds", 30}}, 0, {}},
        VideoCase{
            "FailedToDisplay", {{"displayFailures", 1}}, 0, {kAvailable, kStarted, kNoRewarded}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Rewarded, AFailedLoadIsReportedAndRetriedUntilOneFills) {
  Make({{"loadSeconds", 0}, {"loadFailures", 2}}, 6);
  RunUntil(1.f);
  // The first load fails at once and the next try waits 2 s, so one failure stands at 1 s.
  EXPECT_EQ(rewarded->retryAttempt, 1);
  EXPECT_THAT(Events(), ElementsAre(kNoRewarded));
  RunUntil(10.f);
  EXPECT_EQ(rewarded->retryAttempt, 0);
  // A second failure, not the first one again, since Events returns only what is new. It falls
  // near 2 s, the next try waits 4 s, and the load that fills comes near 6 s.
  EXPECT_THAT(Events(), ElementsAre(kNoRewarded));
  EXPECT_TRUE(sdk().IsRewardedAdReady(sdk().config().rewardedAdUnitId));
}

class RewardedHold : public Rewarded, public ::testing::WithParamInterface<bool> {};

// Runs with and without a video to show, as the parameter sets `fill`. The request alone must move
// the interstitial's clock, so both runs expect the same times.
TEST_P(RewardedHold, AnyRequestHoldsInterstitialsOffForTheCooldown) {
  Make({{"fill", GetParam()}, {"videoSeconds", 1}}, 6);
  RunUntil(100.f);
  const float askedAt = scene.time.time;
  Ask();
  RunUntil(136.9f);
  EXPECT_FALSE(interstitial->ShowInterstitialAd());
  // Exactly the time of the request: it set the clock, and the refused attempt just before did not
  // move it.
  EXPECT_EQ(interstitial->m_LastTimeUsed, askedAt);
  RunUntil(137.1f);
  // The result is ignored because without fill there is no interstitial to show. The moved clock
  // is enough to prove that the attempt got past the 37 s cooldown, which ended at about 137 s.
  interstitial->ShowInterstitialAd();
  EXPECT_GT(interstitial->m_LastTimeUsed, 137.f) << "past the cooldown it may try again";
}

INSTANTIATE_TEST_SUITE_P(VideoReady, RewardedHold, ::testing::Bool());

TEST_F(Rewarded, ASecondRewardNoticeForOneShowDoesNotPayTwice) {
  Make({{"videoSeconds", 1}}, 6);
  RunUntil(5.f);
  Ask();
  RunUntil(8.f);
  ASSERT_EQ(rewards, 1);
  // Sends the SDK's notice by hand after the show has paid. The placement must have let go of its
  // action by then, or the count would reach 2.
  sdk().OnRewardedAdReceivedReward.Emit(sv::AdInfo{}, sv::AdReward{});
  EXPECT_EQ(rewards, 1);
}

// --- single instances -----------------------------------------------------------------

TEST_F(Rewarded, ThePlacementsSurviveASceneChangeAndALaterCopyRemovesItself) {
  Make({{"videoSeconds", 1}}, 6);
  RunUntil(2.f);
  // The fixture's raw pointers are used again below, so these checks depend on the placements'
  // object outliving the unload.
  scene.UnloadAll(true);
  sv::Object* copy = scene.CreateObject("Ads");
  copy->AddComponent<AdsStarter>();
  copy->AddComponent<InterstitialManager>();
  copy->AddComponent<RewardVideoManager>();
  // The copies need this tick to start and remove themselves before the instances are counted.
  scene.Tick(kFrame, false);
  EXPECT_EQ(InterstitialManager::Instance.get(), interstitial);
  EXPECT_EQ(RewardVideoManager::Instance.get(), rewarded);
  EXPECT_EQ(scene.FindObjectsOfType<RewardVideoManager>().size(), 1u);
  EXPECT_EQ(scene.FindObjectsOfType<InterstitialManager>().size(), 1u);
  // The first ones still answer the SDK, once each.
  Events();
  Ask();
  RunUntil(6.f);
  // One reward and three events show a single listener. A copy still subscribed to the SDK would
  // report the same notices again.
  EXPECT_EQ(rewards, 1);
  EXPECT_THAT(Events(), ElementsAre(kAvailable, kStarted, kWatched));
}

TEST_F(AdWorld, TheBannerIsMadeAtTheBottomInBlackAndShownOnlyWhenAsked) {
  Make({{"loadSeconds", 0.5}}, {});
  RunUntil(2.f);
  // A reference to the simulator's own banner, so the checks after ShowBannerAd read its new state
  // without fetching it again.
  const sv::BannerView& view = sdk().simulator().banner();
  EXPECT_TRUE(view.created);
  EXPECT_EQ(view.position, sv::BannerPosition::BottomCenter);
  EXPECT_EQ(view.backgroundColor, sv::Vec4(0.f, 0.f, 0.f, 1.f));
  // The banner has had 2 s for a load of 0.5 s, so it is the missing request that keeps it hidden,
  // not a slow load.
  EXPECT_FALSE(view.drawn());
  banner->ShowBannerAd();
  RunUntil(3.f);
  EXPECT_TRUE(view.drawn());
  EXPECT_EQ(BannerManager::Instance.get(), banner);
}

}  // namespace
}  // namespace game::test
