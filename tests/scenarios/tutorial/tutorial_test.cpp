// The tutorial played from a first launch through the automation interface:
// the guidance arrow leads from the first zebra to the haven, back to the
// prey, and after the second delivery to the lake; a relaunch resumes there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/scenarios/foundation/run_game.h"

namespace scenario {
namespace {

constexpr const char* kArrow = "/Player/TutorialArrow#ArrowController";
constexpr const char* kSensor = "/Player/PlayerSecondSensor#PlayerSecondSensor";

class TutorialScenario : public ScriptedRuns {
 protected:
  TutorialScenario() : ScriptedRuns("tutorial-") {}
  static std::string Field(const char* component, const char* field) {
    return std::string(component) + "." + field;
  }
};

TEST_F(TutorialScenario, AFirstLaunchFollowsTheArrowToTheLakeAndAResumeStartsThere) {
  // Bite a zebra, fill, carry the piece home, fill again at the same corpse
  // and carry the second piece home.
  RunResult first = Run(R"({
    "steps": [
      {"at": 0.5, "teleport": {"path": "/Player", "near": "tag:PreySensor", "distance": 4}},
      {"at": 0.6, "seek": "tag:PreySensor", "stop": 0.5},
      {"at": 2.5, "joystick": null},
      {"at": 2.6, "teleport": {"path": "/Player", "position": [0, 0, -12]}},
      {"at": 5.5, "teleport": {"path": "/Player", "near": "tag:ZebraCorpse", "distance": 1.2}},
      {"at": 7.5, "seek": "tag:Hole", "stop": 0.3},
      {"at": 16.0, "joystick": null},
      {"at": 16.5, "teleport": {"path": "/Player", "near": "tag:ZebraCorpse", "distance": 1.2}},
      {"at": 18.5, "seek": "tag:Hole", "stop": 0.3},
      {"at": 34.0, "quit": true}
    ],
    "watch": [")" + Field(kArrow, "target") +
                        R"(", ")" + Field(kArrow, "targetIndex") + R"(", ")" +
                        Field(kSensor, "lakeIsSeen") + R"("],
    "sample": 0.25
  })");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const nlohmann::json& dump = first.dump;

  // Where the arrow pointed, in order, with the step number it held.
  std::vector<std::pair<std::string, int>> pointed;
  for (const auto& s : dump["samples"]) {
    std::pair<std::string, int> now{s["values"][Field(kArrow, "target")].get<std::string>(),
                                    s["values"][Field(kArrow, "targetIndex")].get<int>()};
    if (pointed.empty() || pointed.back() != now) pointed.push_back(now);
  }
  const std::vector<std::pair<std::string, int>> lessons = {
      {"/Zebras/Zebra0", 0}, {"/Haven", 1}, {"/Zebras/Zebra0", 1}, {"/Haven", 1}, {"/Lake", 2}};
  EXPECT_EQ(pointed, lessons);
  EXPECT_EQ(dump["store"]["ArrowTargetIndex"]["value"], 2);
  EXPECT_EQ(dump["store"]["MeatCountZebra"]["value"], 2);
  EXPECT_EQ(dump["watch"][Field(kSensor, "lakeIsSeen")], true);

  // The world reports the level; the interstitials asked for at the fills and
  // deliveries stay away this early in the tutorial.
  std::vector<std::string> events;
  for (const auto& e : dump["events"]) events.push_back(e["name"]);
  EXPECT_THAT(events, ::testing::ElementsAre("level_start"));
  EXPECT_EQ(dump["events"][0]["params"]["level_number"], "lion_extend_level_0");

  // A relaunch resumes at the lake: the first zebra is gone, the stock and
  // the wallet are those the step starts from, and with the first launch
  // over the arrow is put away.
  RunResult again = Run(std::string(R"({
    "steps": [{"at": 1.0, "quit": true}],
    "watch": ["/Zebras/Zebra0", ")") +
                        Field(kSensor, "lakeIsSeen") + R"("]})");
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_EQ(again.dump["store"]["ArrowTargetIndex"]["value"], 2);
  EXPECT_EQ(again.dump["store"]["MeatCountZebra"]["value"], 2);
  EXPECT_EQ(again.dump["store"]["PowerAmount"]["value"], 100);
  EXPECT_EQ(again.dump["watch"][Field(kSensor, "lakeIsSeen")], true);
  EXPECT_EQ(again.dump["watch"]["/Zebras/Zebra0"]["active"], false)
      << "the first zebra stays away, as when the lake was shown";
}

}  // namespace
}  // namespace scenario
