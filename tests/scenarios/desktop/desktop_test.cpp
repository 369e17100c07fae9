// The desktop player's comforts, played through the automation interface:
// the pause menu stops the world and is driven by the controller alone, the
// D-pad reaches the game's own pay buttons, and the statistics count what a
// hunt did and keep it across a restart.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/scenarios/foundation/run_game.h"

namespace scenario {
namespace {

// A key pressed and let go a frame later.
std::string Press(double at, const char* key) {
  return R"({"at": )" + std::to_string(at) + R"(, "key": ")" + key + R"(", "down": true},
      {"at": )" +
         std::to_string(at + 0.05) + R"(, "key": ")" + key + R"(", "down": false},)";
}

class DesktopScenario : public ScriptedRuns {
 protected:
  DesktopScenario() : ScriptedRuns("desktop-") {}
  static const nlohmann::json& At(const nlohmann::json& dump, double time) {
    const nlohmann::json* best = &dump["samples"][0];
    for (const auto& s : dump["samples"]) {
      if (s["time"].get<double>() <= time + 1e-6) best = &s;
    }
    return (*best)["values"];
  }
  static int Stored(const nlohmann::json& dump, const std::string& key) {
    const auto& s = dump["store"];
    return s.contains(key) ? s[key]["value"].get<int>() : -1;
  }
  static nlohmann::json Position(const nlohmann::json& values, const char* path) {
    return values[path]["position"];
  }
};

class PauseKeys : public DesktopScenario, public ::testing::WithParamInterface<const char*> {};

// While paused the lion, pushed by the stick all along, stands exactly where
// it stopped and the game clock stands too; resumed, it runs on.
TEST_P(PauseKeys, StopTheGameClockUntilPressedAgain) {
  const char* key = GetParam();
  RunResult r = Run(std::string(R"({
    "steps": [
      {"at": 0.5, "joystick": [0.0, 1.0]},
      )") + Press(1.5, key) +
                    Press(3.5, key) +
                    R"(
      {"at": 5.0, "quit": true}
    ],
    "watch": ["/Player", "/PauseCanvas", "/GameManager#GameManager.powerAmount"],
    "sample": 0.25
  })");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.dump.is_object()) << r.output;
  const auto& d = r.dump;
  EXPECT_TRUE(At(d, 2.0)["/PauseCanvas"]["active"].get<bool>());
  EXPECT_EQ(Position(At(d, 1.75), "/Player"), Position(At(d, 3.5), "/Player"));
  EXPECT_NE(Position(At(d, 1.0), "/Player"), Position(At(d, 1.75), "/Player"));
  EXPECT_NE(Position(At(d, 3.75), "/Player"), Position(At(d, 5.0), "/Player"));
  EXPECT_FALSE(d["watch"]["/PauseCanvas"]["active"].get<bool>());
  // Five seconds of run, two of them paused.
  EXPECT_NEAR(d["time"].get<double>(), 3.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Keys, PauseKeys, ::testing::Values("Escape", "PadStart"));

TEST_F(DesktopScenario, TheControllerAloneQuitsThroughTheMenuAndTheProgressIsSaved) {
  RunResult r = Run(std::string(R"({
    "steps": [
      {"at": 0.5, "call": "/GameManager#GameManager.PlayerRecivePower", "arg": 10},
      )") + Press(1.0, "PadStart") +
                    // Resume, Settings, Statistics, Save and quit.
                    Press(1.2, "PadDown") + Press(1.4, "PadDown") + Press(1.6, "PadDown") +
                    Press(1.8, "PadA") + R"(
      {"at": 20.0, "quit": true}
    ]
  })");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.dump.is_object()) << r.output;
  EXPECT_LT(r.dump["time"].get<double>(), 1.5) << "ended from the menu, not at the script's end";
  RunResult after = Run(R"({"steps": [{"at": 0.5, "quit": true}]})");
  ASSERT_EQ(after.exitCode, 0) << after.output;
  EXPECT_EQ(Stored(after.dump, "PowerAmount"), 60);
}

TEST_F(DesktopScenario, TheControllerOpensTheStatisticsPageAndGoesBackToTheGame) {
  RunResult r = Run(std::string(R"({
    "steps": [
      )") + Press(1.0, "PadStart") +
                    Press(1.2, "PadDown") + Press(1.4, "PadDown") + Press(1.6, "PadA") +
                    Press(2.0, "PadB") + Press(2.4, "PadB") + R"(
      {"at": 3.0, "quit": true}
    ],
    "watch": ["/PauseCanvas", "/PauseCanvas/Panel/Statistics",
              "/PauseCanvas/Panel/Statistics/Lines#Text.text", "/PauseCanvas/Panel/Main"],
    "sample": 0.1
  })");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto& d = r.dump;
  const auto& open = At(d, 1.9);
  EXPECT_TRUE(open["/PauseCanvas/Panel/Statistics"]["active"].get<bool>());
  EXPECT_THAT(open["/PauseCanvas/Panel/Statistics/Lines#Text.text"].get<std::string>(),
              ::testing::HasSubstr("Lion world, played 0:00:01"));
  EXPECT_TRUE(At(d, 2.2)["/PauseCanvas/Panel/Main"]["active"].get<bool>()) << "B goes back";
  EXPECT_FALSE(At(d, 2.6)["/PauseCanvas"]["active"].get<bool>()) << "and B again resumes";
}

// A pay button of the game itself, reached with the D-pad and pressed with A:
// the first breeding costs 50 power.
TEST_F(DesktopScenario, TheDPadReachesAPayButtonAndAPressesIt) {
  RunResult r = Run(std::string(R"({
    "store": {"LevelNumber": 1, "PowerAmount": 200, "BreedUnlocked": 1, "BreedAmount": 50,
              "ChildLevelCost": 1, "ChildCount": 0, "ChildIndex": 0, "FirstChildEatenCount": 0,
              "GrownChildCount": 0, "MeatCountZebra": 3, "CapacityLevel": 1},
    "steps": [
      {"at": 1.0, "teleport": {"path": "/Player", "position": [16, 0, -10]}},
      )") + Press(3.0, "PadDown") +
                    Press(3.2, "PadA") + R"(
      {"at": 5.0, "quit": true}
    ],
    "watch": ["/Canvas/BreedPanel"],
    "sample": 0.1
  })");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(At(r.dump, 2.9)["/Canvas/BreedPanel"]["active"].get<bool>());
  EXPECT_EQ(Stored(r.dump, "PowerAmount"), 150);
  EXPECT_EQ(Stored(r.dump, "ChildLevelCost"), 2);
}

TEST_F(DesktopScenario, StatisticsCountAHuntAndADeathAndSurviveARestart) {
  // The hunt of the hunt scenario: a zebra bitten, its meat carried home.
  RunResult hunt = Run(R"({
    "steps": [
      {"at": 0.5, "teleport": {"path": "/Player", "near": "tag:PreySensor", "distance": 4}},
      {"at": 0.6, "seek": "tag:PreySensor", "stop": 0.5},
      {"at": 2.5, "joystick": null},
      {"at": 2.6, "teleport": {"path": "/Player", "position": [0, 0, -12]}},
      {"at": 5.5, "teleport": {"path": "/Player", "near": "tag:ZebraCorpse", "distance": 1.2}},
      {"at": 7.5, "seek": "tag:Hole", "stop": 0.3},
      {"at": 30.0, "quit": true}
    ]
  })");
  ASSERT_EQ(hunt.exitCode, 0) << hunt.output;
  ASSERT_EQ(Stored(hunt.dump, "PowerAmount"), 75) << "the hunt went as the hunt scenario's";
  EXPECT_EQ(Stored(hunt.dump, "Stats.lion.ZebraKilled"), 1);
  EXPECT_EQ(Stored(hunt.dump, "Stats.lion.MeatDelivered"), 1);
  EXPECT_EQ(Stored(hunt.dump, "Stats.lion.PowerEarned"), 25) << "the first 50 were a gift";
  EXPECT_NEAR(hunt.dump["store"]["Stats.lion.SecondsPlayed"]["value"].get<double>(), 30.0, 0.1);

  // The next launch: killed by eleven hits, restarted with the controller
  // (the restart costs 100 power).
  std::string hits;
  for (int i = 0; i < 11; ++i) {
    hits += R"({"at": )" + std::to_string(1.0 + 0.1 * i) +
            R"(, "call": "/Player#PlayerController.PlayerLoseHealth", "arg": 10},)";
  }
  RunResult again =
      Run(R"({"store": {"PowerAmount": 120}, "steps": [)" + hits + Press(12.0, "PadDown") +
          Press(12.2, "PadA") + R"({"at": 13.0, "quit": true}]})");
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_EQ(Stored(again.dump, "PowerAmount"), 20) << "restarted through the pad";
  EXPECT_EQ(Stored(again.dump, "Stats.lion.ZebraKilled"), 1);
  EXPECT_EQ(Stored(again.dump, "Stats.lion.MeatDelivered"), 1);
  EXPECT_EQ(Stored(again.dump, "Stats.lion.Deaths"), 1);
  EXPECT_EQ(Stored(again.dump, "Stats.lion.PowerSpent"), 100);
  EXPECT_NEAR(again.dump["store"]["Stats.lion.SecondsPlayed"]["value"].get<double>(), 43.0, 0.1);
}

}  // namespace
}  // namespace scenario
