// Every rewarded button of the lion world, pressed through the automation
// interface with the simulated ads: the action runs once the video is
// watched to the end, and never when it ends without the reward.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/scenarios/foundation/run_game.h"

namespace scenario {
namespace {

// One row of the table. "before" is the value expected when the video ends without the reward,
// "after" when it is watched. "quitAt" has to leave room after the press at 3.0 for the video and
// the action.
struct Button {
  const char* name;
  const char* press;  // the button's operation
  const char* kill;   // a step before the press, or ""
  const char* key;    // the saved value the reward changes, or "" for the watch
  const char* watch;
  nlohmann::json before, after;
  float quitAt;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in Button's namespace;
// failures then show the name, not raw bytes.
void PrintTo(const Button& b, std::ostream* os) { *os << b.name; }

class RewardedButton : public ScriptedRuns,
                       public ::testing::WithParamInterface<std::tuple<Button, bool>> {
 protected:
  RewardedButton() : ScriptedRuns("ads-") {}
};

TEST_P(RewardedButton, RunsItsActionOnlyWhenTheVideoIsWatched) {
  const auto& [b, watched] = GetParam();
  // The strings are spliced in unescaped, so they must already be valid inside JSON. An empty
  // "kill" simply leaves the press as the first step.
  std::string script = R"({
    "store": {"LevelNumber": 1, "PowerAmount": 200, "BreedUnlocked": 1, "BreedAmount": 50,
              "ChildCount": 0, "ArrowTargetIndex": 10},
    "ads": {"rewardCompletes": )" +
                       std::string(watched ? "true" : "false") + R"(},
    "steps": [)" + b.kill +
                       R"(
      {"at": 3.0, "call": ")" +
                       b.press + R"("},
      {"at": )" + std::to_string(b.quitAt) +
                       R"(, "quit": true}
    ],
    "watch": [")" + b.watch +
                       R"("]
  })";
  RunResult r = Run(script);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // An empty key selects the watch. A missing entry reads as null, so the comparison below fails.
  const nlohmann::json& got = *b.key ? r.dump["store"][b.key]["value"] : r.dump["watch"][b.watch];
  EXPECT_EQ(got, watched ? b.after : b.before);
  // Each comparison adds 0 or 1. The video starts in both variants, but only a watched one may log
  // the second event.
  int shows = 0, watches = 0;
  for (const auto& e : r.dump["events"]) {
    shows += e["name"] == "video_ads_started";
    watches += e["name"] == "video_ads_watch";
  }
  EXPECT_EQ(shows, 1) << "one video for one press";
  EXPECT_EQ(watches, watched ? 1 : 0);
}

constexpr const char* kDie =
    R"({"at": 2.0, "call": "/Player#PlayerController.PlayerLoseHealth", "arg": 1000},)";
// Rows with a key still fill the script's watch list with this, but their check ignores it.
const char* const kRunning = "/GameManager#GameManager.gameIsRunning";

// Five buttons times two outcomes give ten tests, each with its own run.
INSTANTIATE_TEST_SUITE_P(
    Buttons, RewardedButton,
    ::testing::Combine(
        ::testing::Values(
            Button{"Speed",
                   "/Player/PlayerSecondSensor#PlayerSecondSensor.UpgradeSpeedWithRewardIsClicked",
                   "", "SpeedLevel", kRunning, 1, 2, 12.f},
            Button{
                "Capacity",
                "/Player/PlayerSecondSensor#PlayerSecondSensor.UpgradeCapacityWithRewardIsClicked",
                "", "CapacityLevel", kRunning, 1, 2, 12.f},
            Button{
                "Strength",
                "/Player/PlayerSecondSensor#PlayerSecondSensor.UpgradeStrengthWithRewardIsClicked",
                "", "StrengthLevel", kRunning, 1, 2, 12.f},
            Button{"Breed", "/GameManager#GameManager.BreedWithRewardIsClicked", "", "ChildCount",
                   kRunning, 0, 1, 45.f},
            Button{"Revive", "/Player#PlayerController.ReviveButtonIsClicked", kDie, "", kRunning,
                   false, true, 12.f}),
        ::testing::Bool()),
    [](const auto& info) {
      // Test names must be unique and alphanumeric, as in "SpeedNotWatched".
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "Watched" : "NotWatched");
    });

}  // namespace
}  // namespace scenario
