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

// A watch path is an object's path, then "#" and the component on it; Field below adds the member.
// This names the lion world's component. The crocodile world has ArrowControllerCroc on the same
// object, so tests that run scene 2 can't use this constant.
constexpr const char* kArrow = "/Player/TutorialArrow#ArrowController";
constexpr const char* kSensor = "/Player/PlayerSecondSensor#PlayerSecondSensor";

class TutorialScenario : public ScriptedRuns {
 protected:
  TutorialScenario() : ScriptedRuns("tutorial-") {}
  // Builds the text that both asks for a value and finds it again: Field(kArrow, "target") gives
  // "/Player/TutorialArrow#ArrowController.target", which goes into the script's watch list and is
  // then the key in the dump. Both sides must be spelled the same, so build them both through
  // here.
  static std::string Field(const char* component, const char* field) {
    return std::string(component) + "." + field;
  }
};

// Two launches share one data folder, and their order matters. The first script names no store and
// plays from the start; the second names none either, so whatever it finds is what the first run
// saved.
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
  // The samples are the series over time, one each 0.25 s, while dump["watch"] holds the values at
  // the end of the run. Only the series can show the order in which the arrow moved.
  for (const auto& s : dump["samples"]) {
    // Reading the target as a string throws if it is null, so the arrow needs a target in every
    // sample of this run, not only at the moments it changes.
    std::pair<std::string, int> now{s["values"][Field(kArrow, "target")].get<std::string>(),
                                    s["values"][Field(kArrow, "targetIndex")].get<int>()};
    // Keeps an entry only when it differs from the one before, so a long stay on one target counts
    // once but a return to an earlier target counts again. Samples of (zebra, 0), (zebra, 0),
    // (hole, 1), (zebra, 1) become three entries: the last is kept because its step number is new,
    // and would be kept anyway as it follows the hole.
    if (pointed.empty() || pointed.back() != now) pointed.push_back(now);
  }
  // The step number stays at 1 from the first fill until the second delivery, while the target
  // swings from the hole to the zebra and back. That is why target and number are compared as a
  // pair: the number alone would show just 0, 1, 2.
  const std::vector<std::pair<std::string, int>> lessons = {{"/FirstZebra", 0},
                                                            {"/Haven/MeatHole", 1},
                                                            {"/FirstZebra", 1},
                                                            {"/Haven/MeatHole", 1},
                                                            {"/Lake", 2}};
  EXPECT_EQ(pointed, lessons);
  EXPECT_EQ(dump["store"]["ArrowTargetIndex"]["value"], 2);
  // One piece from each of the two deliveries.
  EXPECT_EQ(dump["store"]["MeatCountZebra"]["value"], 2);
  EXPECT_EQ(dump["watch"][Field(kSensor, "lakeIsSeen")], true);

  // The world reports the level; the interstitials asked for at the fills and
  // deliveries stay away this early in the tutorial.
  std::vector<std::string> events;
  for (const auto& e : dump["events"]) events.push_back(e["name"]);
  // ElementsAre wants exactly this list, so one more event of whatever name fails the test. This
  // is how the absence of interstitials is checked.
  EXPECT_THAT(events, ::testing::ElementsAre("level_start"));
  EXPECT_EQ(dump["events"][0]["params"]["level_number"], "lion_extend_level_0");

  // A relaunch resumes at the lake: the first zebra is gone, the stock and
  // the wallet are as saved, and the tutorial goes on with its arrow.
  RunResult again = Run(std::string(R"({
    "steps": [{"at": 1.0, "quit": true}],
    "watch": ["/FirstZebra", "/Player/TutorialArrow", ")") +
                        Field(kSensor, "lakeIsSeen") + R"("]})");
  ASSERT_EQ(again.exitCode, 0) << again.output;
  // The script sets no values, so these can only have been loaded from the first run's save.
  EXPECT_EQ(again.dump["store"]["ArrowTargetIndex"]["value"], 2);
  EXPECT_EQ(again.dump["store"]["MeatCountZebra"]["value"], 2);
  EXPECT_EQ(again.dump["store"]["PowerAmount"]["value"], 100);
  EXPECT_EQ(again.dump["watch"][Field(kSensor, "lakeIsSeen")], true);
  EXPECT_EQ(again.dump["watch"]["/FirstZebra"]["active"], false)
      << "the first zebra stays away, as when the lake was shown";
  EXPECT_EQ(again.dump["watch"]["/Player/TutorialArrow"]["active"], true);
}

// --- a relaunch at each stored step -----------------------------------------------------

struct Resumed {
  // Goes into the store as ArrowTargetIndex, and is expected back unchanged both from the arrow
  // and from the store.
  int stored;
  const char* hint;
  // Stations, the mate and the herd in the world at that step.
  bool stone, mate, breedPlace, herd, shrine;
};
// GoogleTest finds this by the argument's namespace, so it must stay beside the struct. Without it
// a failure would print the raw bytes of the parameter.
void PrintTo(const Resumed& r, std::ostream* os) { *os << "step " << r.stored; }

// Takes WithParamInterface and not TestWithParam, because TutorialScenario already is a test
// fixture and TestWithParam would bring in a second Test base.
class TutorialResume : public TutorialScenario, public ::testing::WithParamInterface<Resumed> {};

TEST_P(TutorialResume, ARelaunchShowsTheArrowAtTheStoredStepWithItsWorld) {
  const Resumed& r = GetParam();
  // The store is written before the scene loads, so a single run serves as the relaunch. Only the
  // step differs between the cases; no unlock flags are given, so the stations expected below must
  // follow from the step number alone.
  RunResult run = Run(R"({
    "store": {"PowerAmount": 60, "MeatCountZebra": 2, "ArrowTargetIndex": )" +
                      std::to_string(r.stored) + R"(},
    "steps": [{"at": 1.0, "quit": true}],
    "watch": ["/Player/TutorialArrow", ")" +
                      Field(kArrow, "showing") + R"(", ")" + Field(kArrow, "targetIndex") +
                      R"(", "/HintCanvas/HintPanel", "/HintCanvas#TutorialHint.shown",
              "/UpgradeStone", "/Mother", "/BreedPlace", "/Zebras", "/Shrine/ShrineUnlockZone"]
  })");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const nlohmann::json& w = run.dump["watch"];
  EXPECT_EQ(w["/Player/TutorialArrow"]["active"], true);
  // Just the kind of value is checked, since the table doesn't list a target for each step.
  EXPECT_TRUE(w[Field(kArrow, "showing")].is_string()) << "the arrow leads somewhere";
  // The hint can't stand in for this check: steps 1 and 3 both say "Head back home".
  EXPECT_EQ(w[Field(kArrow, "targetIndex")], r.stored);
  EXPECT_EQ(w["/HintCanvas/HintPanel"]["active"], true);
  EXPECT_EQ(w["/HintCanvas#TutorialHint.shown"], r.hint);
  EXPECT_EQ(w["/UpgradeStone"]["active"], r.stone);
  EXPECT_EQ(w["/Mother"]["active"], r.mate);
  EXPECT_EQ(w["/BreedPlace"]["active"], r.breedPlace);
  EXPECT_EQ(w["/Zebras"]["active"], r.herd);
  EXPECT_EQ(w["/Shrine/ShrineUnlockZone"]["active"], r.shrine);
  // The arrow's number above is the live one; this is the saved one, which a launch could
  // overwrite on its own.
  EXPECT_EQ(run.dump["store"]["ArrowTargetIndex"]["value"], r.stored) << "never moved back";
}

// The five flags are positional, in the order stone, mate, breedPlace, herd, shrine, and a swapped
// pair still compiles. Once on, each stays on for later steps: the stone from 4, the mate from 5,
// the breed place from 6, the herd from 8, the shrine from 10. So step 6 reads true, true, true,
// false, false.
INSTANTIATE_TEST_SUITE_P(
    EachStep, TutorialResume,
    ::testing::Values(
        Resumed{0, "Hunt the zebra", false, false, false, false, false},
        Resumed{1, "Head back home", false, false, false, false, false},
        Resumed{2, "Drink at the lake", false, false, false, false, false},
        Resumed{3, "Head back home", false, false, false, false, false},
        Resumed{4, "Stand on the stone to pay", true, false, false, false, false},
        Resumed{5, "Save your mate from the hyenas", true, true, false, false, false},
        Resumed{6, "Lead her home, pay there, press Breed", true, true, true, false, false},
        Resumed{7, "Stand at the meat place to feed your cub", true, true, true, false, false},
        Resumed{8, "Hunt a zebra from the herd", true, true, true, true, false},
        Resumed{9, "Feed your cub once more", true, true, true, true, false},
        Resumed{10, "Stand on the shrine to grow the land", true, true, true, true, true}),
    [](const auto& info) { return "Step" + std::to_string(info.param.stored); });

// --- a new player who only follows the arrow and its hint --------------------------------

struct Guided {
  const char* name;
  // Besides choosing the world to launch, 2 selects the crocodile's arrow component and its part
  // of the report; other values select the lion's.
  int scene;
  // The stored step and the first hint at it, in the order they came.
  std::vector<std::pair<int, std::string>> steps;
};
void PrintTo(const Guided& g, std::ostream* os) { *os << g.name; }

class GuidedPlay : public TutorialScenario, public ::testing::WithParamInterface<Guided> {};

TEST_P(GuidedPlay, FromAFirstLaunchTheArrowAndHintLeadToTheLastStepWithNoDeath) {
  const Guided& g = GetParam();
  const char* arrow = g.scene == 2 ? "/Player/TutorialArrow#ArrowControllerCroc.showing"
                                   : "/Player/TutorialArrow#ArrowController.showing";
  // This script only watches: it has no steps and no store, because the autoplay option does the
  // playing from an empty start.
  WriteFile(dir / "script.json", std::string(R"({"watch": ["/Player/TutorialArrow", ")") + arrow +
                                     R"("], "sample": 0.5})");
  // Calls RunGame directly to pass the scene and autoplay options along with the script.
  RunResult run = RunGame(
      "--headless --autoplay tutorial --seconds 900 --scene " + std::to_string(g.scene) +
          " --data-dir " + Quote((dir / "data").string()) + " --script " +
          Quote((dir / "script.json").string()) + " --dump " + Quote((dir / "dump.json").string()),
      dir / "dump.json");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const nlohmann::json& report = run.dump["tutorial"][g.scene == 2 ? "croc" : "lion"];
  // Must come before the comparison below, as reading a value that isn't a number as a double
  // throws. A failure prints the whole report.
  ASSERT_TRUE(report["done"].is_number()) << report.dump(1);
  EXPECT_LT(report["done"].get<double>(), 900.0);
  EXPECT_EQ(report["deaths"], 0);

  std::vector<std::pair<int, std::string>> steps;
  int last = 0;
  for (const auto& s : report["steps"]) {
    const int step = s["step"];
    // Equal steps are allowed, since one step can have several entries; only a lower number fails.
    EXPECT_GE(step, last) << "the stored step went back at " << s["time"];
    last = step;
    // Keeps the first hint that isn't empty for each step. Comparing with the last kept entry is
    // enough as long as steps never go back. Entries (0, ""), (0, "Hunt a deer"), (1, "Find your
    // mate"), (1, "") give two pairs.
    if (!s["hint"].get<std::string>().empty() && (steps.empty() || steps.back().first != step))
      steps.emplace_back(step, s["hint"]);
  }
  EXPECT_EQ(steps, g.steps);
  // The loop above skips empty hints, so the closing entry needs its own check.
  EXPECT_EQ(report["steps"].back()["hint"], "") << "the hint line goes with the tutorial";
  // While the arrow is out it always shows something.
  for (const auto& s : run.dump["samples"]) {
    // A hidden arrow may show nothing, so those samples don't count.
    if (s["values"]["/Player/TutorialArrow"]["active"] != true) continue;
    EXPECT_TRUE(s["values"][arrow].is_string()) << "nothing shown at " << s["time"];
  }
}

// The lists are compared exactly. Steps left out, such as 1, 3 and 9 for the lion, must not turn
// up in the report with a hint.
INSTANTIATE_TEST_SUITE_P(
    BothWorlds, GuidedPlay,
    ::testing::Values(Guided{"Lion",
                             1,
                             {{0, "Hunt the zebra"},
                              {2, "Drink at the lake"},
                              {4, "Stand on the stone to pay"},
                              {5, "Save your mate from the hyenas"},
                              {6, "Lead her home, pay there, press Breed"},
                              {7, "Stand at the meat place to feed your cub"},
                              {8, "Hunt a zebra from the herd"},
                              {10, "Stand on the shrine to grow the land"}}},
                      Guided{"Crocodile", 2, {{0, "Hunt a deer"}, {1, "Find your mate"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the crocodile world after its mate lesson ---------------------------------------------

TEST_F(TutorialScenario, ACrocodileRelaunchDuringTheMateLessonShowsHerAndHerArrow) {
  // Both lesson keys are already 1 here, yet the mate's lesson must start again while the first
  // prey's hint stays off. With no step but the quit, what is seen after a second is the launch's
  // own doing.
  WriteFile(dir / "script.json", R"({
    "store": {"LevelNumber": 2, "PowerAmountCroc": 40, "MeatCountZebraCroc": 3,
              "MotherTutCroc": 1, "FirstZebraTutCroc": 1},
    "steps": [{"at": 1.0, "quit": true}],
    "watch": ["/Mother", "/Player/TutorialArrow", "/FirstPreyHint", "/CrocFamilyDangers",
              "/HintCanvas#TutorialHint.shown", "/Player/RecieverSensor"]})");
  RunResult run = RunGame("--headless --scene 2 --data-dir " + Quote((dir / "data").string()) +
                              " --script " + Quote((dir / "script.json").string()) + " --dump " +
                              Quote((dir / "dump.json").string()),
                          dir / "dump.json");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const nlohmann::json& w = run.dump["watch"];
  EXPECT_EQ(w["/Mother"]["active"], true);
  EXPECT_EQ(w["/Player/TutorialArrow"]["active"], true);
  EXPECT_EQ(w["/CrocFamilyDangers"]["active"], true) << "her lesson starts again";
  EXPECT_EQ(w["/FirstPreyHint"]["active"], false);
  EXPECT_EQ(w["/HintCanvas#TutorialHint.shown"], "Find your mate");
  EXPECT_EQ(w["/Player/RecieverSensor"]["active"], true);
}

}  // namespace
}  // namespace scenario
