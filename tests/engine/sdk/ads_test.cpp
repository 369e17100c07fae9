// The ad SDK layer and its simulator, driven the way the game's ad
// components drive them: notifications come a frame later, loads fail and
// are retried, shows fail when nothing is ready, rewards come from the
// video, never from the request.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sdk_test_util.h"

namespace sv {

// A component that owns ad handlers, like the game's ad managers.
class AdListener : public Component {
  SV_COMPONENT(AdListener)
};
void AdListener::Describe(TypeBuilder<AdListener>&) {}

namespace {

using Names = std::vector<std::string>;

// Handlers append a short name to seen_ for each notification, in order of arrival. Tests advance
// time with Frames or Seconds and then compare the whole list, so an extra, missing or misplaced
// notification fails as clearly as a wrong one.
class AdsTest : public test::SdkScene {
 protected:
  void SetUp() override {
    SdkScene::SetUp();
    AdSdk& a = ads();
    // The inner lambda copies only the pointer n. That is enough because the names passed in are
    // string literals, which live as long as the program.
    auto note = [this](const char* n) {
      return [this, n](const AdInfo& info) {
        seen_.push_back(n);
        EXPECT_FALSE(info.adUnitIdentifier.empty());
      };
    };
    // The message is joined to the name, as in "RewLoadFailed:no fill", so a test checks the
    // reason together with the event.
    auto fail = [this](const char* n) {
      return [this, n](const std::string&, const AdError& e) {
        seen_.push_back(std::string(n) + ":" + e.message);
      };
    };
    // Display failures pass an AdInfo where load failures pass the unit id as text, hence a second
    // helper with the same recording.
    auto displayFail = [this](const char* n) {
      return [this, n](const AdInfo&, const AdError& e) {
        seen_.push_back(std::string(n) + ":" + e.message);
      };
    };
    a.OnSdkInitialized.Subscribe([this](const SdkConfiguration&) { seen_.push_back("Init"); });
    a.OnBannerLoaded.Subscribe(note("BannerLoaded"));
    a.OnBannerLoadFailed.Subscribe(fail("BannerLoadFailed"));
    a.OnBannerClicked.Subscribe(note("BannerClicked"));
    a.OnBannerRevenuePaid.Subscribe(note("BannerRevenuePaid"));
    a.OnBannerExpanded.Subscribe(note("BannerExpanded"));
    a.OnBannerCollapsed.Subscribe(note("BannerCollapsed"));
    a.OnInterstitialLoaded.Subscribe(note("InterLoaded"));
    a.OnInterstitialLoadFailed.Subscribe(fail("InterLoadFailed"));
    a.OnInterstitialDisplayed.Subscribe(note("InterDisplayed"));
    a.OnInterstitialDisplayFailed.Subscribe(displayFail("InterDisplayFailed"));
    a.OnInterstitialClicked.Subscribe(note("InterClicked"));
    a.OnInterstitialHidden.Subscribe(note("InterHidden"));
    a.OnRewardedAdLoaded.Subscribe(note("RewLoaded"));
    a.OnRewardedAdLoadFailed.Subscribe(fail("RewLoadFailed"));
    a.OnRewardedAdDisplayed.Subscribe(note("RewDisplayed"));
    a.OnRewardedAdDisplayFailed.Subscribe(displayFail("RewDisplayFailed"));
    a.OnRewardedAdClicked.Subscribe(note("RewClicked"));
    a.OnRewardedAdHidden.Subscribe(note("RewHidden"));
    a.OnRewardedAdRevenuePaid.Subscribe(note("RewRevenuePaid"));
    a.OnRewardedAdReceivedReward.Subscribe([this](const AdInfo&, const AdReward& r) {
      seen_.push_back("RewReward");
      (void)r;
    });
    a.OnRewardedAdDismissed.Subscribe([this](const std::string& unit) {
      seen_.push_back("RewDismissed");
      EXPECT_EQ(unit, ids().rewardedAdUnitId);
    });
  }

  AdSdk& ads() { return sdk_->ads; }
  AdSimulator& sim() { return sdk_->ads.simulator(); }
  const AdConfig& ids() { return sdk_->ads.config(); }

  // SDK start as the game's starter does it; the init notice is delivered.
  void Start(const nlohmann::json& block = nlohmann::json::object()) {
    // Configure returns an empty text on success and the fault otherwise. An ASSERT in a helper
    // leaves only the helper, so after a failure here the test body still runs on.
    ASSERT_EQ(sim().Configure(block), "");
    ads().SetSdkKey(ids().sdkKey);
    ads().Initialize();
    Frames(1);
    // Taking the init notice out of the list lets each test begin with an empty one.
    ASSERT_EQ(Take(), Names{"Init"});
  }
  // The swap empties seen_, so each call returns just what arrived since the last one.
  Names Take() {
    Names out;
    out.swap(seen_);
    return out;
  }
  void LoadInterstitial() { ads().LoadInterstitial(ids().interstitialAdUnitId); }
  void LoadRewarded() { ads().LoadRewardedAd(ids().rewardedAdUnitId); }
  bool InterReady() { return ads().IsInterstitialReady(ids().interstitialAdUnitId); }
  bool RewReady() { return ads().IsRewardedAdReady(ids().rewardedAdUnitId); }

  Names seen_;
};

TEST_F(AdsTest, NotificationsArriveInALaterFrameNeverInsideTheCall) {
  ads().SetSdkKey(ids().sdkKey);
  ads().Initialize();
  EXPECT_TRUE(seen_.empty());
  // The state changes together with the notice, not inside Initialize, so code that asks right
  // after the call still gets false.
  EXPECT_FALSE(ads().IsInitialized());
  Frames(1);
  EXPECT_EQ(Take(), Names{"Init"});
  EXPECT_TRUE(ads().IsInitialized());
  ads().Initialize();  // once only
  Frames(2);
  EXPECT_TRUE(seen_.empty());
}

TEST_F(AdsTest, ALoadIsAnsweredAfterTheLoadTime) {
  Start({{"loadSeconds", 0.5}});
  LoadInterstitial();
  // 0.45 seconds is short of the 0.5 second load time. The next step brings the total to 0.55 and
  // the answer is due.
  Seconds(0.45f);
  EXPECT_TRUE(seen_.empty());
  EXPECT_FALSE(InterReady());
  Seconds(0.1f);
  EXPECT_EQ(Take(), Names{"InterLoaded"});
  EXPECT_TRUE(InterReady());
  EXPECT_FALSE(RewReady());  // formats are separate
}

TEST_F(AdsTest, LoadFailuresThenARetryThatFills) {
  // The first two loads are refused and the third fills. With no load time, each answer is there
  // after one frame.
  Start({{"loadFailures", 2}, {"loadSeconds", 0.f}});
  Names expected[] = {{"RewLoadFailed:no fill"}, {"RewLoadFailed:no fill"}, {"RewLoaded"}};
  for (const Names& want : expected) {
    EXPECT_FALSE(RewReady());
    // The layer does not retry by itself: each round needs its own request, and each request gets
    // exactly one answer.
    LoadRewarded();  // the manager's retry
    Frames(1);
    EXPECT_EQ(Take(), want);
  }
  EXPECT_TRUE(RewReady());
}

TEST_F(AdsTest, ABlockWithoutFillFailsEveryLoad) {
  Start({{"fill", false}});
  for (int i = 0; i < 3; ++i) {
    LoadInterstitial();
    Seconds(1.f);
    EXPECT_EQ(Take(), Names{"InterLoadFailed:no fill"});
  }
  EXPECT_FALSE(InterReady());
}

TEST_F(AdsTest, AShowWithNothingReadyFailsToDisplayAndShowsNoPanel) {
  Start();
  ads().ShowRewardedAd(ids().rewardedAdUnitId);
  ads().ShowInterstitial(ids().interstitialAdUnitId);
  // The panel is checked before any frame passes, because a panel opened by mistake would show at
  // once.
  EXPECT_FALSE(sim().panel().showing);
  Frames(1);
  // The two failures come in the order of the calls, rewarded first, although they arrive in the
  // same frame.
  EXPECT_EQ(Take(),
            (Names{"RewDisplayFailed:no ad is ready", "InterDisplayFailed:no ad is ready"}));
  Seconds(10.f);
  EXPECT_TRUE(seen_.empty());  // and no reward, ever
}

TEST_F(AdsTest, ARewardedVideoPaysAfterItsDurationThenCloses) {
  Start({{"loadSeconds", 0.f}, {"videoSeconds", 3.f}});
  int rewards = 0;
  ads().OnRewardedAdReceivedReward.Subscribe([&](const AdInfo&, const AdReward&) {
    ++rewards;
    EXPECT_FALSE(RewReady());  // the shown ad is used up
    // Loading from inside the reward handler is allowed. The answer must not join the
    // notifications now being delivered, which is why RewLoaded appears only in the last check,
    // one frame later.
    LoadRewarded();            // as the manager loads the next one
  });
  LoadRewarded();
  Frames(1);
  EXPECT_EQ(Take(), Names{"RewLoaded"});

  ads().ShowRewardedAd(ids().rewardedAdUnitId, "revive");
  EXPECT_TRUE(sim().panel().showing);
  EXPECT_EQ(sim().panel().format, AdFormat::Rewarded);
  // Showing takes the ad at the call itself, so it stops being ready before the displayed notice
  // arrives.
  EXPECT_FALSE(RewReady());
  Frames(1);
  EXPECT_EQ(Take(), (Names{"RewDisplayed", "RewRevenuePaid"}));
  // One frame plus 2.9 seconds is still short of the 3 second video, so there is no reward, time
  // is left and the panel cannot be closed yet.
  Seconds(2.9f);
  EXPECT_EQ(rewards, 0);
  EXPECT_GT(sim().panel().secondsLeft, 0.f);
  EXPECT_FALSE(sim().panel().closeAvailable);
  // Summed frame steps do not hit 3 seconds exactly, so up to 12 frames are allowed. The loop must
  // stop in the frame that pays: one more would add RewLoaded to the list compared next.
  for (int i = 0; i < 12 && rewards == 0; ++i) Frames(1);
  EXPECT_EQ(rewards, 1);
  // The reward comes before the hidden and dismissed notices, so a handler for closing can already
  // know whether the player earned it.
  EXPECT_EQ(Take(), (Names{"RewReward", "RewHidden", "RewDismissed"}));
  EXPECT_FALSE(sim().panel().showing);
  Frames(1);
  EXPECT_EQ(Take(), Names{"RewLoaded"});  // the load made inside the handler
}

TEST_F(AdsTest, AVideoThatDoesNotCompleteClosesWithoutReward) {
  Start({{"loadSeconds", 0.f}, {"rewardCompletes", false}, {"videoSeconds", 1.f}});
  LoadRewarded();
  Frames(1);
  ads().ShowRewardedAd(ids().rewardedAdUnitId);
  // 1.5 seconds covers the 1 second video and its closing. Revenue is still reported, as it
  // belongs to the display, and only RewReward is absent.
  Seconds(1.5f);
  EXPECT_EQ(Take(),
            (Names{"RewLoaded", "RewDisplayed", "RewRevenuePaid", "RewHidden", "RewDismissed"}));
}

TEST_F(AdsTest, AnInstantVideoCompletesOnTheNextFrame) {
  Start({{"loadSeconds", 0.f}, {"instant", true}});
  LoadInterstitial();
  Frames(1);
  ads().ShowInterstitial(ids().interstitialAdUnitId);
  // The displayed and hidden notices arrive in the same frame, still in that order.
  Frames(1);
  EXPECT_EQ(Take(), (Names{"InterLoaded", "InterDisplayed", "InterHidden"}));
}

TEST_F(AdsTest, InAWindowThePlayerClosesThePanelAfterTheCountdown) {
  Start({{"loadSeconds", 0.f}, {"videoSeconds", 2.f}});
  // Without automation the simulator does not close the panel itself, so it stays open until Close
  // is called.
  sim().SetAutomated(false);
  LoadInterstitial();
  Frames(1);
  ads().ShowInterstitial(ids().interstitialAdUnitId);
  Seconds(1.f);
  // 1 of 2 seconds has passed. The tolerance of 0.05 absorbs the rounding of time to whole frames.
  EXPECT_NEAR(sim().panel().secondsLeft, 1.f, 0.05f);
  // Close returns false and leaves the panel open while the countdown runs, so the result has to
  // be looked at.
  EXPECT_FALSE(sim().Close());  // no close button yet
  sim().Click();
  // 1 + 1.1 = 2.1 seconds, just past the 2 second countdown.
  Seconds(1.1f);
  EXPECT_TRUE(sim().panel().closeAvailable);
  Seconds(5.f);
  EXPECT_TRUE(sim().panel().showing);  // waits for the player
  EXPECT_EQ(Take(), (Names{"InterLoaded", "InterDisplayed", "InterClicked"}));
  EXPECT_TRUE(sim().Close());
  EXPECT_FALSE(sim().panel().showing);
  // Close takes the panel away at once, but the hidden notice waits for the next frame like the
  // other notifications.
  EXPECT_TRUE(seen_.empty());
  Frames(1);
  EXPECT_EQ(Take(), Names{"InterHidden"});
}

TEST_F(AdsTest, ADisplayFailureUsesUpTheAdAndTheNextOneShows) {
  Start({{"loadSeconds", 0.f}, {"displayFailures", 1}, {"instant", true}});
  LoadInterstitial();
  Frames(1);
  ads().ShowInterstitial(ids().interstitialAdUnitId);
  EXPECT_FALSE(sim().panel().showing);
  // The failed display still uses the ad up, so it is no longer ready and a new load is needed
  // before the next show.
  EXPECT_FALSE(InterReady());
  Frames(1);
  EXPECT_EQ(Take(), (Names{"InterLoaded", "InterDisplayFailed:the ad could not be displayed"}));
  LoadInterstitial();  // the manager loads again at once
  Frames(1);
  ads().ShowInterstitial(ids().interstitialAdUnitId);
  Frames(1);
  EXPECT_EQ(Take(), (Names{"InterLoaded", "InterDisplayed", "InterHidden"}));
}

TEST_F(AdsTest, OneFullScreenAdAtATime) {
  Start({{"loadSeconds", 0.f}});
  // With automation off, the interstitial is sure to be open still when the rewarded ad is asked
  // for.
  sim().SetAutomated(false);
  LoadInterstitial();
  LoadRewarded();
  Frames(1);
  Take();
  ads().ShowInterstitial(ids().interstitialAdUnitId);
  ads().ShowRewardedAd(ids().rewardedAdUnitId);
  Frames(1);
  EXPECT_EQ(Take(), (Names{"InterDisplayed", "RewDisplayFailed:another ad is showing"}));
  // A show refused because the screen is taken does not consume the ad, unlike one that fails
  // while being displayed.
  EXPECT_TRUE(RewReady());  // kept for later
}

TEST_F(AdsTest, AnotherUnitIdIsRefusedAndNeverReady) {
  Start({{"loadSeconds", 0.f}});
  // The first id is configured but belongs to the rewarded format, and the second has a valid form
  // but is not in the configuration. Both are refused with the same message.
  ads().LoadInterstitial(ids().rewardedAdUnitId);
  ads().LoadRewardedAd("ffffffffffffffff");
  Frames(1);
  EXPECT_EQ(Take(), (Names{"InterLoadFailed:not a configured ad unit for this format",
                           "RewLoadFailed:not a configured ad unit for this format"}));
  EXPECT_FALSE(ads().IsInterstitialReady(ids().rewardedAdUnitId));
}

TEST_F(AdsTest, ALoadBeforeInitializeFails) {
  // Start is left out on purpose. The failure still arrives as a notification in the next frame,
  // not inside the call.
  LoadRewarded();
  Frames(1);
  EXPECT_EQ(Take(), Names{"RewLoadFailed:not initialized"});
}

TEST_F(AdsTest, AHandlerThatLoadsAgainIsAnsweredNextFrameNotInALoop) {
  Start({{"loadSeconds", 0.f}});
  int loaded = 0;
  ads().OnInterstitialLoaded.Subscribe([&](const AdInfo&) {
    ++loaded;
    // If the answer came inside the call, this handler would call itself without end. Held back to
    // the next frame, it gives one answer a frame, so loaded equals i after frame i.
    LoadInterstitial();  // ready already: answered again, but not now
  });
  LoadInterstitial();
  for (int i = 1; i <= 3; ++i) {
    Frames(1);
    EXPECT_EQ(loaded, i);
  }
}

TEST_F(AdsTest, HandlersOfADestroyedComponentAreDropped) {
  Start({{"loadSeconds", 0.f}});
  Object* manager = scene_.CreateObject("InterstitialManager");
  auto* owner = manager->AddComponent<AdListener>();
  int calls = 0;
  // Passing the component as owner ties the subscription to its life. The lambda refers to a local
  // counter, so a call after the owner's end would show in it.
  ads().OnInterstitialLoaded.Subscribe(*owner, [&](const AdInfo&) { ++calls; });
  LoadInterstitial();
  Frames(1);
  EXPECT_EQ(calls, 1);
  scene_.Destroy(manager);
  // A frame passes after Destroy so that the removal has taken effect before the next events are
  // set off.
  Frames(1);
  sim().Configure({{"instant", true}});
  // Showing uses up the ready ad, so the load after it asks for a new one and the event has a
  // reason to fire again.
  ads().ShowInterstitial(ids().interstitialAdUnitId);
  LoadInterstitial();
  Frames(2);
  EXPECT_EQ(calls, 1);
  // An unchanged count could also mean that nothing was raised. The size shows that the
  // subscription itself is gone.
  EXPECT_EQ(ads().OnInterstitialLoaded.size(), 1u);  // only the fixture's own
}

TEST_F(AdsTest, ABannerLoadsShowsRefreshesAndHides) {
  Start({{"loadSeconds", 0.5}});
  const std::string& unit = ids().bannerAdUnitId;
  // Creating the banner starts its load, with no separate call. It stays undrawn after loading
  // until ShowBanner.
  ads().CreateBanner(unit, BannerPosition::BottomCenter);
  ads().SetBannerExtraParameter(unit, "ad_refresh_seconds", "30");
  ads().SetBannerBackgroundColor(unit, Vec4(0, 0, 0, 1));
  Seconds(0.6f);
  EXPECT_EQ(Take(), Names{"BannerLoaded"});
  EXPECT_FALSE(sim().banner().drawn());
  ads().ShowBanner(unit);
  Frames(1);
  // Revenue is reported when the loaded banner is shown, not when it loads.
  EXPECT_EQ(Take(), Names{"BannerRevenuePaid"});
  EXPECT_TRUE(sim().banner().drawn());
  EXPECT_EQ(sim().banner().position, BannerPosition::BottomCenter);
  EXPECT_EQ(sim().banner().backgroundColor, Vec4(0, 0, 0, 1));
  // Nothing happens for 29 seconds after the show. The 1.5 seconds that follow pass the 30 second
  // mark once, and the refresh counts as both a new load and a new paid display.
  Seconds(29.f);
  EXPECT_TRUE(seen_.empty());
  Seconds(1.5f);
  EXPECT_EQ(Take(), (Names{"BannerLoaded", "BannerRevenuePaid"}));
  sim().ClickBanner();
  Frames(1);
  EXPECT_EQ(Take(), (Names{"BannerClicked", "BannerExpanded", "BannerCollapsed"}));
  ads().HideBanner(unit);
  EXPECT_FALSE(sim().banner().drawn());
  // A click on a hidden banner is ignored and raises nothing.
  sim().ClickBanner();
  Frames(1);
  EXPECT_TRUE(seen_.empty());
}

TEST_F(AdsTest, WithAnInvalidSdkKeyTheSdkNeverStartsAndSaysSoOnce) {
  ads().SetSdkKey("not-a-key");
  ads().Initialize();
  // The second call must not log again, so the count below is 1 and not 2.
  ads().Initialize();
  Seconds(1.f);
  EXPECT_TRUE(seen_.empty());
  EXPECT_FALSE(ads().IsInitialized());
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_EQ(LogLines()[0].find("not-a-key"), std::string::npos);
}

TEST(AdsDisabled, ABadConfigTurnsAdsOffWithOneLineAndTheGameGoesOn) {
  SetLogQuiet(true);
  ClearLogLines();
  const std::string badId = "0123456789ABCDEF";
  // 86 letters make a well-formed key, so the uppercase banner id is the only fault. That lets the
  // test check that the log names this field and repeats neither the id nor the key.
  nlohmann::json file = {{"sdkKey", std::string(86, 'k')},
                         {"bannerAdUnitId", badId},
                         {"interstitialAdUnitId", "2222222222222222"},
                         {"rewardedAdUnitId", "3333333333333333"}};
  Scene scene;
  SdkOptions o;
  // The failed parse result is passed on as it is. InstallSdk still puts the ad objects into the
  // scene, so the game can call them without checking first.
  o.adConfig = ParseAdConfig(file, "ads.json");
  o.useDevices = false;
  auto sdk = InstallSdk(scene, o);
  AdSdk& ads = *scene.Get<AdSdk>();
  EXPECT_FALSE(ads.enabled());
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_NE(LogLines()[0].find("bannerAdUnitId"), std::string::npos);
  EXPECT_EQ(LogLines()[0].find(badId), std::string::npos);
  // A run of 20 letters is searched for instead of the whole key, so a shortened quote would be
  // caught too.
  EXPECT_EQ(LogLines()[0].find(std::string(20, 'k')), std::string::npos);

  int heard = 0;
  // Both a success and a failure event are counted. With ads off, the calls below are dropped
  // silently and not answered with an error.
  ads.OnSdkInitialized.Subscribe([&](const SdkConfiguration&) { ++heard; });
  ads.OnRewardedAdLoadFailed.Subscribe([&](const std::string&, const AdError&) { ++heard; });
  ads.SetSdkKey(std::string(86, 'k'));
  ads.Initialize();
  ads.LoadRewardedAd("3333333333333333");
  ads.ShowRewardedAd("3333333333333333");
  ads.CreateBanner(badId, BannerPosition::BottomCenter);
  // 120 ticks of 1/60 second make 2 seconds of play without drawing, time enough for a late answer
  // to show up.
  for (int i = 0; i < 120; ++i) scene.Tick(1.f / 60, false);
  EXPECT_EQ(heard, 0);
  EXPECT_FALSE(ads.IsRewardedAdReady("3333333333333333"));
  EXPECT_FALSE(scene.Get<AdSimulator>()->panel().showing);
  EXPECT_EQ(LogLines().size(), 1u);
}

struct BlockCase {
  const char* block;
  const char* error;  // "" when accepted
};

class AdsBlockTest : public ::testing::TestWithParam<BlockCase> {};

TEST_P(AdsBlockTest, ConfigureAcceptsGoodBlocksAndNamesTheFault) {
  AdSimulator sim;
  // This copy is taken before Configure, as the state that a refused block has to leave in place.
  AdSimulatorSettings before = sim.settings();
  // Parsing throws on broken JSON, so the rows must be valid JSON. Only their meaning may be
  // wrong.
  std::string err = sim.Configure(nlohmann::json::parse(GetParam().block));
  if (*GetParam().error == '\0') {
    EXPECT_EQ(err, "");
    return;
  }
  EXPECT_NE(err.find(GetParam().error), std::string::npos) << err;
  // A refused block changes nothing.
  EXPECT_EQ(sim.settings().fill, before.fill);
  // A block is taken as a whole or not at all: in the row with "fill": 1, the valid loadSeconds of
  // 2 beside it must not be applied either.
  EXPECT_EQ(sim.settings().loadSeconds, before.loadSeconds);
  EXPECT_EQ(sim.settings().loadFailures, before.loadFailures);
}

// The unknown key row catches a misspelt name, which would otherwise leave the default in force
// unnoticed. Other rows pin the kinds and limits: 1 does not pass for true, "0.5" does not pass
// for a number, and 1e9 seconds is refused as too long.
INSTANTIATE_TEST_SUITE_P(
    Table, AdsBlockTest,
    ::testing::Values(
        BlockCase{R"({"fill": true, "loadSeconds": 0.5, "rewardCompletes": true})", ""},
        BlockCase{R"({})", ""},
        BlockCase{R"({"fill": false, "loadFailures": 3, "displayFailures": 1, "videoSeconds": 0,
                      "instant": true, "autoClose": false, "fillRate": 0.25, "seed": 9})",
                  ""},
        BlockCase{R"([1, 2])", "must be an object"},
        BlockCase{R"({"fil": true})", "unknown key \"fil\""},
        BlockCase{R"({"fill": 1, "loadSeconds": 2})", "\"fill\" must be true or false"},
        BlockCase{R"({"loadSeconds": -1})", "\"loadSeconds\""},
        BlockCase{R"({"loadSeconds": "0.5"})", "\"loadSeconds\" must be a number"},
        BlockCase{R"({"videoSeconds": 1e9})", "\"videoSeconds\""},
        BlockCase{R"({"loadFailures": 1.5})", "\"loadFailures\" must be a whole number"},
        BlockCase{R"({"displayFailures": -2})", "\"displayFailures\""},
        BlockCase{R"({"fillRate": 1.5})", "\"fillRate\""},
        BlockCase{R"({"seed": "x"})", "\"seed\""}));

// The fill rate is seeded: the same block gives the same fills every run.
TEST(AdSimulator, AFillRateIsRepeatableForASeed) {
  // Each run builds its own simulator and passes the time in directly, so no scene, frame or
  // earlier run can influence the result.
  auto run = [](uint32_t seed) {
    AdSimulator sim;
    EXPECT_EQ(sim.Configure({{"fillRate", 0.5},
                             {"seed", seed},
                             {"loadSeconds", 0},
                             {"instant", true},
                             {"autoClose", true}}),
              "");
    sim.Initialize();
    std::string fills;
    for (int i = 0; i < 32; ++i) {
      // Each round has a second to itself. Round 3 loads at 3.0, looks at 3.1, shows at 3.2 and is
      // finished at 3.3, before the next load at 4.0.
      double t = i;
      sim.Load(AdFormat::Rewarded, t);
      sim.Advance(t + 0.1);
      bool filled = sim.IsReady(AdFormat::Rewarded);
      fills += filled ? '1' : '0';
      if (filled) {
        // A filled ad has to be used up, or the next round would find it still ready and record a
        // 1 without a new draw.
        sim.Show(AdFormat::Rewarded, "", t + 0.2);
        sim.Advance(t + 0.3);
      }
    }
    return fills;
  };
  std::string a = run(7);
  // The seeds are fixed, so the checks are not left to chance. 32 draws at a rate of one half must
  // contain both outcomes, and seed 8 must give another pattern, which shows that the seed is
  // really used.
  EXPECT_EQ(a, run(7));
  EXPECT_NE(a.find('1'), std::string::npos);
  EXPECT_NE(a.find('0'), std::string::npos);
  EXPECT_NE(a, run(8));
}

}  // namespace
}  // namespace sv
