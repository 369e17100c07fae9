// The interstitial placement: its gates (tutorial step, cooldown, the
// switch), what each attempt reports, and its loads and retries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/game/ads/ad_world.h"

namespace game::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kCooldown = InterstitialManager::kCooldownWarning;
constexpr const char* kShowing = InterstitialManager::kShowingWarning;

// One row of the gate table. Times are seconds of scene time, and an empty step leaves the
// tutorial key out of the store.
struct GateCase {
  const char* name;
  std::optional<int> step;
  nlohmann::json ads;
  std::optional<float> earlierAttempt;  // an attempt made before, at this time
  float at;
  bool canUse;
  bool shows;
  // Kept apart from `shows`, because an attempt that shows nothing can still restart the cooldown.
  bool restartsCooldown;
  std::vector<std::string> log;  // from the attempt at `at`
  std::vector<Sent> events;      // from the attempt at `at`
};
// googletest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

// Half a second is short enough that an ad is ready long before the earliest attempt in the table,
// at 36 s, so a refusal there comes from a gate.
const nlohmann::json kFill = {{"loadSeconds", 0.5}};
// The first ad only arrives at 50 s.
const nlohmann::json kLate = {{"loadSeconds", 50}};

class InterstitialGates : public AdWorld, public ::testing::WithParamInterface<GateCase> {};

TEST_P(InterstitialGates, AnAttemptShowsOnlyPastTheTutorialAndTheCooldown) {
  const GateCase& c = GetParam();
  Make(c.ads, c.step);
  // canUse is static and outlives the test; AdWorld::TearDown sets it back to true so that a row
  // which switches it off can't affect the next test.
  InterstitialManager::canUse = c.canUse;
  if (c.earlierAttempt) {
    // RunUntil stops on the first tick at or past the given time, so the attempt may fall up to
    // about a frame late. The rows keep their times far enough from the limits for that.
    RunUntil(*c.earlierAttempt);
    EXPECT_FALSE(interstitial->ShowInterstitialAd());
  }
  RunUntil(c.at);
  // Called for its side effect: it moves `seen` past what was reported so far, so the later call
  // returns what this attempt reported. The log is cleared for the same reason.
  Events();
  sv::ClearLogLines();
  // Read before the attempt, since a refused attempt is expected to leave exactly this value
  // behind.
  const float lastUsed = interstitial->m_LastTimeUsed;
  EXPECT_EQ(interstitial->ShowInterstitialAd(), c.shows);
  EXPECT_EQ(sv::LogLines(), c.log);
  EXPECT_EQ(Events(), c.events);
  EXPECT_EQ(interstitial->m_LastTimeUsed, c.restartsCooldown ? scene.time.time : lastUsed);
}

// The cooldown is 37 s and also counts from time 0, so 36 is refused and 40 is let through. After
// an attempt at 40, 76 is only 36 s later and refused, while 77.1 is 37.1 s later and shows; by
// then the ad of kLate, due at 50 s, has arrived. With the switch off, the row at 40 is past the
// cooldown yet expects the cooldown warning and a restarted clock.
INSTANTIATE_TEST_SUITE_P(
    Table, InterstitialGates,
    ::testing::Values(
        GateCase{
            "StepFourNeverShowsAndSaysNothing", 4, kFill, {}, 40.f, true, false, false, {}, {}},
        GateCase{"AMissingStepReadsAsTheFirst", {}, kFill, {}, 40.f, true, false, false, {}, {}},
        GateCase{"StepFiveShows",
                 5,
                 kFill,
                 {},
                 40.f,
                 true,
                 true,
                 true,
                 {kShowing},
                 {kAvailable, kStarted}},
        GateCase{"TheFirst37SecondsAreCooldown",
                 5,
                 kFill,
                 {},
                 36.f,
                 true,
                 false,
                 false,
                 {kCooldown},
                 {}},
        GateCase{"NoAdReadyIsReportedWithoutConnection",
                 5,
                 kLate,
                 {},
                 40.f,
                 true,
                 false,
                 true,
                 {},
                 {kNoInterstitial}},
        GateCase{"AnAttemptWithNoAdStartsTheCooldown",
                 5,
                 kLate,
                 40.f,
                 76.f,
                 true,
                 false,
                 false,
                 {kCooldown},
                 {}},
        GateCase{"ThirtySevenSecondsLaterItMayShow",
                 5,
                 kLate,
                 40.f,
                 77.1f,
                 true,
                 true,
                 true,
                 {kShowing},
                 {kAvailable, kStarted}},
        GateCase{"SwitchedOffItSaysCooldownButStillStartsIt",
                 5,
                 kFill,
                 {},
                 40.f,
                 false,
                 false,
                 true,
                 {kCooldown},
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdWorld, TheShownAdReportsItsWatchAndTheNextOneIsLoadedWhenItCloses) {
  Make({{"loadSeconds", 0.5}, {"videoSeconds", 3}}, 6);
  RunUntil(40.f);
  ASSERT_TRUE(interstitial->ShowInterstitialAd());
  // Drops the available and started reports of the show itself, which leaves the watch as the one
  // event expected by 41 s.
  Events();
  RunUntil(41.f);
  EXPECT_THAT(Events(), ElementsAre(kWatched));
  // The 3 s video is still running at 41 s, so the ad on show has been used up and its replacement
  // has not been loaded.
  EXPECT_FALSE(sdk().IsInterstitialReady(sdk().config().interstitialAdUnitId));
  RunUntil(45.f);  // closed after 3 s, the next one loaded half a second later
  EXPECT_TRUE(sdk().IsInterstitialReady(sdk().config().interstitialAdUnitId));
}

TEST_F(AdWorld, AnAdThatFailsToDisplayIsLoadedAgainAtOnce) {
  Make({{"loadSeconds", 0.5}, {"displayFailures", 1}}, 6);
  RunUntil(40.f);
  // The result says whether an ad was ready at the call. The display failure arrives afterwards
  // and can't change it.
  EXPECT_TRUE(interstitial->ShowInterstitialAd()) << "it was ready when asked";
  RunUntil(40.2f);
  // The replacement needs 0.5 s to load, so it is still missing after 0.2 s and there by 41 s.
  EXPECT_FALSE(sdk().IsInterstitialReady(sdk().config().interstitialAdUnitId));
  RunUntil(41.f);
  EXPECT_TRUE(sdk().IsInterstitialReady(sdk().config().interstitialAdUnitId));
  EXPECT_EQ(interstitial->retryAttempt, 0);
}

// Load failures in a row wait 2, 4, 8, 16 and 32 s, then 64 s each; a load
// that fills sets the count back.
TEST_F(AdWorld, LoadFailuresAreRetriedWithACappedDoublingWait) {
  // Seven failures take 2 + 4 + 8 + 16 + 32 + 64 + 64 = 190 s of waiting before the eighth load,
  // so the 260 s limit of the loop leaves room and still ends a run that never recovers.
  Make({{"loadSeconds", 0}, {"loadFailures", 7}}, 6);
  std::vector<float> failedAt;
  int attempts = 0;
  while (scene.time.time < 260.f) {
    scene.Tick(kFrame, false);
    if (interstitial->retryAttempt > attempts) failedAt.push_back(scene.time.time);
    // The count is also 0 before the first failure, so the loop ends on 0 only when the tick
    // before stood at 7. `attempts` must therefore be updated last.
    if (interstitial->retryAttempt == 0 && attempts == 7) break;
    attempts = interstitial->retryAttempt;
  }
  ASSERT_EQ(failedAt.size(), 7u);
  // Seven failures have six gaps between them, so the second 64 s wait, before the load that
  // fills, is not measured here.
  const float waits[] = {2, 4, 8, 16, 32, 64};
  for (size_t i = 0; i < 6; ++i) {
    // Ticks are 0.05 s apart and each failure is noted on a whole tick, so a gap may be off by up
    // to 0.125 s.
    EXPECT_NEAR(failedAt[i + 1] - failedAt[i], waits[i], 2.5f * kFrame)
        << "after failure " << i + 1;
  }
  EXPECT_EQ(interstitial->retryAttempt, 0) << "the eighth load filled";
  EXPECT_TRUE(sdk().IsInterstitialReady(sdk().config().interstitialAdUnitId));
  // Filtered by type, because the rewarded placement in the same fixture does report its failed
  // loads.
  EXPECT_THAT(Events("interstitial"), IsEmpty()) << "a failed interstitial load reports nothing";
}

TEST_F(AdWorld, ARequestWithADelayMakesOneAttemptThatLate) {
  Make(kFill, 6);
  RunUntil(40.f);
  const float askedAt = scene.time.time;
  interstitial->ShowInterstitialWithDelay(2.f);
  RunUntil(askedAt + 1.9f);
  // This is the first call to Events in the test, so it also shows that the 40 s before the
  // request reported nothing.
  EXPECT_THAT(Events(), IsEmpty());
  RunUntil(askedAt + 2.2f);
  EXPECT_THAT(Events(), ElementsAre(kAvailable, kStarted, kWatched));
  // The cooldown counts from the delayed attempt at about askedAt + 2, not from the request; 1.5
  // frames allow 0.075 s for rounding to ticks.
  EXPECT_NEAR(interstitial->m_LastTimeUsed, askedAt + 2.f, 1.5f * kFrame);
}

}  // namespace
}  // namespace game::test
