// A recorded run replays to the same end: the same store, events, objects
// and watched positions, whatever drove it (the built-in player, a script
// of keys and calls) and whatever its frame times were.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/app/autoplay/autoplay_runs.h"

namespace scenario {
namespace {

using nlohmann::json;

// Frame times as a window gives them: uneven, with the odd long one.
std::string UnevenFrameTimes(double seconds) {
  // Pairs of frame time in seconds and how many frames in a row last that long. One pass is 69
  // frames and 1.2981 s.
  const std::pair<double, int> pattern[] = {{0.0071, 13}, {0.0213, 7},  {0.0334, 5},
                                            {0.1, 1},     {0.0166, 40}, {0.0419, 3}};
  std::string out = "[";
  double t = 0;
  // Time is checked only between passes, so the list covers at least `seconds`: for 61 it takes 47
  // passes, about 61.01 s.
  while (t < seconds) {
    for (auto [dt, n] : pattern) {
      // Only the first pair finds `out` holding nothing but the opening bracket, so it alone gets
      // no comma: "[[0.007100, 13], [0.021300, 7]" and so on.
      out += (out.size() > 1 ? ", [" : "[") + std::to_string(dt) + ", " + std::to_string(n) + "]";
      t += dt * n;
    }
  }
  return out + "]";
}

// The arguments and the script drive the recorded run only; the replay is given nothing but the
// recording.
struct ReplayCase {
  const char* name;
  std::string args;      // of the recorded run, besides --record
  std::string script;    // its script ("" for none)
  const char* recorded;  // a step kind the recording must hold
};

// Names the case in test listings instead of its bytes.
void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }

class ReplayRoundTrip : public AutoplayRuns, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(ReplayRoundTrip, TheReplayEndsInTheSameState) {
  const ReplayCase& c = GetParam();
  std::string args = c.args + " --record " + Path("rec.json");
  if (!c.script.empty()) args += " --script " + Script("script.json", c.script);
  RunResult original = Game(args, "data1", "original.json");
  ASSERT_EQ(original.exitCode, 0) << original.output;
  // No --autoplay, --seconds, --scene or --seed here: the start store, seed, scene, frame times
  // and end must all come out of rec.json for the dumps to match. The separate data folder keeps
  // the first run's saved store from leaking into the replay.
  RunResult replay = Game("--script " + Path("rec.json"), "data2", "replay.json");
  ASSERT_EQ(replay.exitCode, 0) << replay.output;

  // Dump entries outside this list, such as milestones and frameMs, are not compared. A part
  // missing from both dumps would pass as null equal to null, which is one reason for the checks
  // after the loop.
  for (const char* part : {"time", "frames", "scene", "store", "events", "objects", "watch"}) {
    EXPECT_EQ(original.dump[part], replay.dump[part]) << part;
  }
  // The run did something worth replaying.
  EXPECT_NE(original.dump["watch"]["/Player"], nullptr);
  // The shortest case quits at 16 s, so it has to average more than 37.5 frames a second. The
  // uneven one, at 69 frames per 1.2981 s, makes about 3,190 in its 60 s.
  EXPECT_GT(original.dump["frames"].get<int>(), 600);
  const json rec = ReadJson(dir / "rec.json");
  bool found = false;
  for (const auto& s : rec["steps"]) found = found || s.contains(c.recorded);
  EXPECT_TRUE(found) << "no " << c.recorded << " step was recorded";
}

// The last case runs without the built-in player and gives no --seconds, as its own quit step ends
// it at 16 s. The uneven frame times are written for 61 s so that they outlast the 60 s run. A new
// case must name a step kind its recording is sure to contain.
const ReplayCase kReplays[] = {
    {"BuiltInPlayerFromAFirstLaunch", "--autoplay --seconds 90", "", "joystick"},
    {"BuiltInPlayerInTheLionWorldDirectly", "--autoplay --seconds 40 --scene 1 --seed 7", "",
     "joystick"},
    {"BuiltInPlayerInTheCrocodileWorld", "--autoplay --seconds 60",
     R"({"store": {"LevelNumber": 2, "CrocLevelIsUnlocked": 1, "PowerAmountCroc": 20}})",
     "joystick"},
    {"BuiltInPlayerWithUnevenFrameTimes", "--autoplay --seconds 60",
     R"({"store": {"PowerAmount": 400}, "frameTimes": )" + UnevenFrameTimes(61) + "}", "click"},
    {"ScriptOfKeysCallsAndMoves", "",
     R"({"store": {"PowerAmount": 30},
         "steps": [
           {"at": 0.5, "key": "W", "down": true},
           {"at": 1.5, "key": "LeftShift", "down": true},
           {"at": 2.5, "key": "W", "down": false},
           {"at": 2.6, "key": "LeftShift", "down": false},
           {"at": 3.0, "teleport": {"path": "/Player", "near": "tag:PreySensor", "distance": 4}},
           {"at": 3.1, "seek": "tag:PreySensor", "stop": 0.5},
           {"at": 6.0, "call": "/GameManager#GameManager.PlayerRecivePower", "arg": 20},
           {"at": 6.5, "seek": "name:UpgradeStoneZone", "stop": 0.5},
           {"at": 14.0, "set": {"path": "/Player#PlayerController.maxSpeed", "value": 9}},
           {"at": 14.1, "key": "D", "down": true},
           {"at": 16.0, "quit": true}],
         "watch": ["/Player", "/MainCamera", "/GameManager#GameManager.powerAmount"]})",
     "input"},
};

// gtest accepts only letters, digits and underscores in these names and needs them unique. SetUp
// also builds the test's folder name from them.
INSTANTIATE_TEST_SUITE_P(Runs, ReplayRoundTrip, ::testing::ValuesIn(kReplays),
                         [](const auto& info) { return std::string(info.param.name); });

// The cases share one folder and run in turn, each rewriting bad.json if it has a script. The
// checks are EXPECTs, so one failing case does not hide those after it.
TEST_F(AutoplayRuns, ABadRecordingOrRecordTargetEndsWithStatusTwoAndOneLine) {
  struct Case {
    const char* name;
    std::string script;  // "" for the command line alone
    std::string args;
    const char* says;
  };
  // Several record targets repeat names used in the loop below: "data" and "dump.json" are what
  // Game is called with, and "bad.json" is the script. Renaming one there without changing it here
  // would leave its case with no clash to report.
  const Case cases[] = {
      {"zero frame time", R"({"frameTimes": [[0, 10]]})", "", "frameTimes"},
      {"negative frame count", R"({"frameTimes": [[0.016, -1]]})", "", "frameTimes"},
      {"too many frames", R"({"frameTimes": [[0.016, 100000000], [0.016, 1]]})", "", "frameTimes"},
      {"frame run not a pair", R"({"frameTimes": [0.016]})", "", "frameTimes"},
      {"negative seed", R"({"seed": -3})", "", "seed"},
      {"text seed", R"({"seed": "1"})", "", "seed"},
      {"negative scene", R"({"scene": -1})", "", "scene"},
      {"scene past the last", R"({"scene": 7})", "", "there are only"},
      {"input with an unknown key", R"({"steps": [{"at": 0, "input": {"mouse": [0, 0],
          "screen": [720, 1280], "held": ["Hyper"]}}]})",
       "", "held"},
      {"input without a screen", R"({"steps": [{"at": 0, "input": {"mouse": [0, 0]}}]})", "",
       "screen"},
      {"record without a file", "", "--record", "--record needs a value"},
      {"record onto the store", "", "--record " + Path("data/store.db"), "saved progress"},
      {"record into a missing folder", "", "--record " + Path("nowhere/rec.json"), "no folder"},
      {"record onto the dump", "", "--record " + Path("dump.json"), "already uses"},
      {"record onto its own script", R"({"steps": []})", "--record " + Path("bad.json"),
       "already uses"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string args = c.args;
    if (!c.script.empty()) args += " --script " + Script("bad.json", c.script);
    RunResult r = Game(args, "data", "dump.json");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_THAT(r.output, testing::HasSubstr(c.says));
    // One line says what is wrong (log lines of the start may come before it).
    std::string last = r.output.substr(r.output.rfind("savanna: "));
    // `last` runs from the final "savanna: " to the end of the output, so exactly one newline
    // means the message is ended and nothing follows it. Any further line would make the count 2.
    EXPECT_EQ(std::count(last.begin(), last.end(), '\n'), 1) << r.output;
  }
}

// Outputs named by a bare file name land in the working folder.
TEST_F(AutoplayRuns, OutputsNamedRelativeToTheWorkingFolderAreWritten) {
  // Game passes full paths, so the command is put together by hand here, and the cd makes the bare
  // names resolve inside the test's own folder.
  RunResult r = RunCommand("cd " + Quote(dir.string()) + " && " + SAVANNA_BINARY +
                           " --headless --frames 5 --data-dir data --dump dump.json"
                           " --record rec.json");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(fs::exists(dir / "dump.json")) << r.output;
  EXPECT_TRUE(fs::exists(dir / "rec.json")) << r.output;
}

}  // namespace
}  // namespace scenario
