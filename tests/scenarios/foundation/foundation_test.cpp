#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "run_game.h"

namespace scenario {
namespace {

using ::testing::HasSubstr;

class FoundationScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  RunResult Run(const std::string& script, const std::string& extra = "") {
    WriteFile(dir / "script.json", script);
    return RunGame("--headless --data-dir " + Quote((dir / "data").string()) + " --script " +
                       Quote((dir / "script.json").string()) + " --dump " +
                       Quote((dir / "dump.json").string()) + " " + extra,
                   dir / "dump.json");
  }
  fs::path dir;
};

TEST_F(FoundationScenario, FreshStoreOpensTheLionWorldAndKeepsScriptValues) {
  RunResult r = Run(R"({"store": {"PowerAmount": 500, "Health": 1.0},
                        "steps": [{"at": 0.5, "quit": true}],
                        "watch": ["/GameManager", "/Nowhere"]})");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.dump.is_object()) << r.output;
  EXPECT_EQ(r.dump["scene"], 1);
  EXPECT_EQ(r.dump["store"]["LevelNumber"]["value"], 1);
  EXPECT_EQ(r.dump["store"]["PowerAmount"]["kind"], "int");
  EXPECT_EQ(r.dump["store"]["PowerAmount"]["value"], 500);
  EXPECT_EQ(r.dump["store"]["Health"]["kind"], "float");
  EXPECT_NEAR(r.dump["time"].get<double>(), 0.5, 0.02);
  EXPECT_EQ(r.dump["frames"], 30);
  EXPECT_TRUE(r.dump["watch"]["/GameManager"]["active"].get<bool>());
  EXPECT_TRUE(r.dump["watch"]["/Nowhere"].is_null());
  EXPECT_TRUE(r.dump["objects"].is_object());
}

TEST_F(FoundationScenario, StoredLevelNumberOpensThatWorldAndSurvivesRestart) {
  RunResult first = Run(R"({"store": {"LevelNumber": 2}, "steps": [{"at": 0.1, "quit": true}]})");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_EQ(first.dump["scene"], 2);
  RunResult second = Run(R"({"steps": [{"at": 0.1, "quit": true}]})");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(second.dump["scene"], 2);
  EXPECT_EQ(second.dump["store"]["LevelNumber"]["value"], 2);
}

TEST_F(FoundationScenario, LevelNumberThatNamesNoWorldOpensTheLionWorldAndLogsOnce) {
  RunResult r = Run(R"({"store": {"LevelNumber": 7}, "steps": [{"at": 0.1, "quit": true}]})");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.dump["scene"], 1);
  EXPECT_EQ(r.dump["store"]["LevelNumber"]["value"], 7);
  int lines = 0;
  for (const auto& l : r.dump["log"])
    lines += l.get<std::string>().find("names no world") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(FoundationScenario, RunWithoutQuitEndsOneSecondAfterTheLastStep) {
  RunResult r = Run(
      R"({"steps": [{"at": 0.5, "joystick": [0, 1]}], "watch": ["/GameManager"], "sample": 0.5})",
      "--fps 30");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NEAR(r.dump["time"].get<double>(), 1.5, 0.04);
  EXPECT_EQ(r.dump["samples"].size(), 3u);
}

TEST_F(FoundationScenario, FramesAndSecondsEndTheRun) {
  RunResult frames = RunGame("--headless --frames 12 --data-dir " + Quote((dir / "d").string()) +
                                 " --dump " + Quote((dir / "f.json").string()),
                             dir / "f.json");
  ASSERT_EQ(frames.exitCode, 0) << frames.output;
  EXPECT_EQ(frames.dump["frames"], 12);
  RunResult secs =
      RunGame("--headless --seconds 0.25 --fps 20 --data-dir " + Quote((dir / "d").string()) +
                  " --dump " + Quote((dir / "s.json").string()),
              dir / "s.json");
  ASSERT_EQ(secs.exitCode, 0) << secs.output;
  EXPECT_EQ(secs.dump["frames"], 5);
}

struct BadRun {
  const char* name;
  const char* script;  // null: no script
  const char* args;
  const char* expected;
};

class BadRunScenario : public FoundationScenario, public ::testing::WithParamInterface<BadRun> {};

TEST_P(BadRunScenario, ExitsWithStatusTwoAndOneClearLine) {
  const BadRun& c = GetParam();
  RunResult r;
  if (c.script) {
    r = Run(c.script, c.args);
  } else {
    r = RunGame(std::string("--data-dir ") + Quote((dir / "data").string()) + " " + c.args);
  }
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_THAT(r.output, HasSubstr(c.expected));
  EXPECT_THAT(r.output, HasSubstr("savanna: "));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadRunScenario,
    ::testing::Values(
        BadRun{"UnknownArgument", nullptr, "--headles", "unknown argument \"--headles\""},
        BadRun{"MissingValue", nullptr, "--headless --seed", "--seed needs a value"},
        BadRun{"BadFps", nullptr, "--headless --fps 0", "--fps takes a number"},
        BadRun{"SecondsAndFrames", nullptr, "--headless --seconds 1 --frames 2",
               "cannot be used together"},
        BadRun{"SceneOutOfRange", nullptr, "--headless --scene 9", "there are only"},
        BadRun{"MissingScript", nullptr, "--headless --script /nonexistent/s.json",
               "/nonexistent/s.json: cannot be read"},
        BadRun{"MalformedScript", "{\"steps\": [", "", "script.json: not valid JSON"},
        BadRun{"UnknownScriptKey", R"({"stepz": []})", "", "unknown key \"stepz\""},
        BadRun{"StepWithoutAction", R"({"steps": [{"at": 1}]})", "", "step 1: no action"},
        BadRun{"StepsOutOfOrder",
               R"({"steps": [{"at": 2, "quit": true}, {"at": 1, "quit": true}]})", "",
               "steps must be in order"},
        BadRun{"BadJoystick", R"({"steps": [{"at": 0, "joystick": [1]}]})", "",
               "\"joystick\" takes [x, y] or null"},
        BadRun{
            "UnknownCallPath",
            R"({"steps": [{"at": 0.1, "call": "/Nobody#GameManager.PlayerRecivePower", "arg": 1}]})",
            "", "call: nothing found for \"/Nobody\""},
        BadRun{
            "SelectorFindsNothing",
            R"({"steps": [{"at": 0.1, "teleport": {"path": "tag:Unicorn", "position": [0, 0, 0]}}]})",
            "", "teleport: nothing found for \"tag:Unicorn\""},
        BadRun{
            "SetUnknownField",
            R"({"steps": [{"at": 0.1, "set": {"path": "/GameManager#Nothing.speed", "value": 1}}]})",
            "", "set: /GameManager has no Nothing"},
        BadRun{"StoreValueNotANumber", R"({"store": {"PowerAmount": "lots"}})", "",
               "store: \"PowerAmount\" must be a number"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenario
