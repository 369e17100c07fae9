/*
 * Plays the game binary as a child process and judges it by its exit status, its printed output
 * and the JSON dump it leaves. A test hands a script to the fixture, which runs it and returns all
 * three. Runs within one test share a data folder, so a later run opens what an earlier one saved;
 * the tests of restarts, refused writes, damaged stores and locking rest on that. Two
 * parameterised suites drive counters to their limits and feed in bad arguments, scripts and
 * configs. Store faults are switched on through an environment variable that the child inherits.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <cstdlib>

#include "run_game.h"

namespace scenario {
namespace {

using ::testing::HasSubstr;

// Gives a test its own folder and a way to run scripts in it. The saved progress under data/
// outlives a single Run, while the script and dump files are replaced by the next one.
class FoundationScenario : public ::testing::Test {
 protected:
  // The folder is named by the test alone, without its suite. A parameterised test's name holds a
  // slash, as in Test/Case, so its folder is nested; FreshDir creates the parents too.
  void SetUp() override {
    dir = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  // Returns after the child has ended. RunGame deletes the old dump first, so a run that writes
  // none leaves `dump` null instead of showing the previous run's values. `extra` goes to the
  // shell unquoted so that it can hold several options; a path inside it must be passed through
  // Quote by the caller.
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
  // Checked before any indexing: the dump is null when no file was written and a discarded value
  // when it did not parse.
  ASSERT_TRUE(r.dump.is_object()) << r.output;
  EXPECT_EQ(r.dump["scene"], 1);
  EXPECT_EQ(r.dump["store"]["LevelNumber"]["value"], 1);
  EXPECT_EQ(r.dump["store"]["PowerAmount"]["kind"], "int");
  EXPECT_EQ(r.dump["store"]["PowerAmount"]["value"], 500);
  EXPECT_EQ(r.dump["store"]["Health"]["kind"], "float");
  // The tolerance is a little more than one frame: 30 frames in 0.5 s make 1/60 s, about 0.017,
  // per frame.
  EXPECT_NEAR(r.dump["time"].get<double>(), 0.5, 0.02);
  EXPECT_EQ(r.dump["frames"], 30);
  EXPECT_TRUE(r.dump["watch"]["/GameManager"]["active"].get<bool>());
  // Null stands for a path that matches no object. A missing key would read the same, because
  // operator[] on a non-const json inserts null for it.
  EXPECT_TRUE(r.dump["watch"]["/Nowhere"].is_null());
  EXPECT_TRUE(r.dump["objects"].is_object());
}

TEST_F(FoundationScenario, StoredLevelNumberOpensThatWorldAndSurvivesRestart) {
  RunResult first = Run(R"({"store": {"LevelNumber": 2}, "steps": [{"at": 0.1, "quit": true}]})");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_EQ(first.dump["scene"], 2);
  // This script has no store block, so the 2 can only come from what the first run saved in the
  // shared data folder.
  RunResult second = Run(R"({"steps": [{"at": 0.1, "quit": true}]})");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(second.dump["scene"], 2);
  EXPECT_EQ(second.dump["store"]["LevelNumber"]["value"], 2);
}

TEST_F(FoundationScenario, LevelNumberThatNamesNoWorldOpensTheLionWorldAndLogsOnce) {
  RunResult r = Run(R"({"store": {"LevelNumber": 7}, "steps": [{"at": 0.1, "quit": true}]})");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.dump["scene"], 1);
  // The fallback to scene 1 does not rewrite the saved number: 7 is still there after the run.
  EXPECT_EQ(r.dump["store"]["LevelNumber"]["value"], 7);
  // Counts log entries, not occurrences: each comparison adds 0 or 1, however often the phrase
  // stands in one entry.
  int lines = 0;
  for (const auto& l : r.dump["log"])
    lines += l.get<std::string>().find("names no world") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

// The only step moves the joystick and none quits, so the run has to end by itself: 0.5 s for the
// step plus 1 s gives 1.5 s. At 30 fps a frame lasts about 0.033 s, hence the tolerance of 0.04.
// Sampling every 0.5 s over that span gives three samples.
TEST_F(FoundationScenario, RunWithoutQuitEndsOneSecondAfterTheLastStep) {
  RunResult r = Run(
      R"({"steps": [{"at": 0.5, "joystick": [0, 1]}], "watch": ["/GameManager"], "sample": 0.5})",
      "--fps 30");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NEAR(r.dump["time"].get<double>(), 1.5, 0.04);
  EXPECT_EQ(r.dump["samples"].size(), 3u);
}

TEST_F(FoundationScenario, FramesAndSecondsEndTheRun) {
  // RunGame is called directly because Run would add a script, and here the command line alone
  // must end the run.
  RunResult frames = RunGame("--headless --frames 12 --data-dir " + Quote((dir / "d").string()) +
                                 " --dump " + Quote((dir / "f.json").string()),
                             dir / "f.json");
  ASSERT_EQ(frames.exitCode, 0) << frames.output;
  EXPECT_EQ(frames.dump["frames"], 12);
  // 0.25 s at 20 frames a second is 5 frames. The dump has a file of its own, while the data
  // folder is the one the first run used.
  RunResult secs =
      RunGame("--headless --seconds 0.25 --fps 20 --data-dir " + Quote((dir / "d").string()) +
                  " --dump " + Quote((dir / "s.json").string()),
              dir / "s.json");
  ASSERT_EQ(secs.exitCode, 0) << secs.output;
  EXPECT_EQ(secs.dump["frames"], 5);
}

TEST_F(FoundationScenario, AStoreBlockIsWrittenWholeOrNotAtAll) {
  RunResult first = Run(R"({"store": {"PowerAmount": 5}, "steps": [{"at": 0.1, "quit": true}]})");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  // "Another" is acceptable by itself and comes before "PowerAmount" both in the text and in the
  // alphabet. A run that stored keys one at a time, in either order, would have saved it before
  // reaching the refused 1.5.
  RunResult mixed = Run(R"({"store": {"Another": 7, "PowerAmount": 1.5},
                           "steps": [{"at": 0.1, "quit": true}]})");
  EXPECT_EQ(mixed.exitCode, 2) << mixed.output;
  EXPECT_THAT(mixed.output, HasSubstr("store: \"PowerAmount\" holds an int in the saved progress"));
  RunResult after = Run(R"({"steps": [{"at": 0.1, "quit": true}]})");
  ASSERT_EQ(after.exitCode, 0) << after.output;
  EXPECT_EQ(after.dump["store"]["PowerAmount"]["value"], 5);
  // Uses contains, since operator[] on this dump would add the key it is asked about.
  EXPECT_FALSE(after.dump["store"].contains("Another"));
}

TEST_F(FoundationScenario, AFinalSaveThatFailsFailsTheRunAndTheDumpSaysSo) {
  // Puts a known 0 in the file, so that the 1 added by the next run can be told apart from what
  // was really saved.
  RunResult first = Run(R"({"store": {"PowerAmount": 0}, "steps": [{"at": 0.1, "quit": true}]})");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  ::setenv("SAVANNA_TEST_STORE_FAULT", "save:ENOSPC", 1);
  // The fault is set in this process and inherited by the child. It is cleared straight after the
  // run, or the last run below would meet it as well.
  RunResult full =
      Run(R"({"steps": [{"at": 0.1, "call": "/GameManager#GameManager.PlayerRecivePower",
                                      "arg": 1}, {"at": 0.2, "quit": true}]})");
  ::unsetenv("SAVANNA_TEST_STORE_FAULT");
  EXPECT_NE(full.exitCode, 0) << full.output;
  EXPECT_THAT(full.output, HasSubstr("savanna: saving progress failed: the disk is full"));
  // The dump must be written even though the save failed, because its log is where the failure is
  // recorded.
  ASSERT_TRUE(full.dump.is_object()) << full.output;
  // The log array is turned back into text so that one substring search covers all its entries.
  EXPECT_THAT(full.dump["log"].dump(), HasSubstr("saving progress failed: the disk is full"));
  RunResult after = Run(R"({"steps": [{"at": 0.1, "quit": true}]})");
  EXPECT_EQ(after.dump["store"]["PowerAmount"]["value"], 0);  // what the file really holds
}

TEST_F(FoundationScenario, BackupsThatCannotBeRestoredStayAndTheRunEndsSayingWhere) {
  // Two runs leave store.db and its copy; the copy could not be read back.
  ASSERT_EQ(Run(R"({"store": {"PowerAmount": 9}, "steps": [{"at": 0.1, "quit": true}]})").exitCode,
            0);
  fs::path data = dir / "data";
  // The precondition for the rest: without this copy there would be nothing to restore, and the
  // run would fail for another reason or not at all.
  ASSERT_TRUE(fs::exists(data / "store.db.1"));
  // Plain text in place of the database makes the store unreadable, so the next run has to turn to
  // the copy, where the fault awaits it.
  WriteFile(data / "store.db", "damaged");
  ::setenv("SAVANNA_TEST_STORE_FAULT", "restore:EIO", 1);
  RunResult failed = Run(R"({"steps": [{"at": 0.1, "quit": true}]})");
  ::unsetenv("SAVANNA_TEST_STORE_FAULT");
  EXPECT_EQ(failed.exitCode, 2) << failed.output;
  EXPECT_THAT(failed.output, HasSubstr("store.db.1 could not be restored"));
  EXPECT_THAT(failed.output, HasSubstr("the backups are kept in " + data.string()));
  // The same folder with the fault gone. Getting 9 back shows that the failed run left the copy
  // whole and that the damage to store.db can still be mended from it.
  RunResult mended = Run(R"({"steps": [{"at": 0.1, "quit": true}]})");
  ASSERT_EQ(mended.exitCode, 0) << mended.output;
  EXPECT_EQ(mended.dump["store"]["PowerAmount"]["value"], 9);
}

TEST_F(FoundationScenario, OneGamePerDataFolderAndAKilledGameLeavesNoLock) {
  fs::path data = dir / "data";
  // Forked by hand because RunGame waits for its child to end, and this game must keep running
  // while a second one starts. The pid is also needed to kill it.
  pid_t first = fork();
  if (first == 0) {
    ::execl(SAVANNA_BINARY, SAVANNA_BINARY, "--headless", "--seconds", "1000000", "--data-dir",
            data.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit skips static destructors; a plain exit would run the one
    // of scenarioRoot in this child and delete the folder the parent is still using.
    _exit(127);
  }
  // The first game holds the folder once its store exists.
  for (int i = 0; i < 3000 && !fs::exists(data / "store.db"); ++i) ::usleep(10000);
  ASSERT_TRUE(fs::exists(data / "store.db"));
  RunResult second = RunGame("--headless --frames 1 --data-dir " + Quote(data.string()));
  EXPECT_EQ(second.exitCode, 2) << second.output;
  EXPECT_THAT(second.output, HasSubstr("another game is using the data folder"));
  ::kill(first, SIGKILL);
  ::waitpid(first, nullptr, 0);
  // SIGKILL gives the first game no chance to clean up, and waitpid has returned, so the process
  // is gone. Whatever marked the folder as taken must have ended with it for this run to start.
  RunResult third = RunGame("--headless --frames 1 --data-dir " + Quote(data.string()));
  EXPECT_EQ(third.exitCode, 0) << third.output;
}

TEST_F(FoundationScenario, AKeyThatIsNotUtf8IsEscapedInAWholeDump) {
  ASSERT_EQ(Run(R"({"store": {"PowerAmount": 3}, "steps": [{"at": 0.1, "quit": true}]})").exitCode,
            0);
  // The store is opened directly only after the first run has created its table and ended, so no
  // game holds it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "data" / "store.db").c_str(), &db), SQLITE_OK);
  // SQLite does not check that text is valid when a blob is cast to it, which lets a key in that
  // no script could spell in JSON.
  ASSERT_EQ(sqlite3_exec(db, "INSERT INTO kv VALUES(CAST(X'4bff6579' AS TEXT), 0, 4)", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  // Closed before the next run so that this connection does not stand between the game and its
  // store.
  sqlite3_close(db);
  RunResult r = Run(R"({"steps": [{"at": 0.1, "quit": true}]})");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.dump.is_object()) << r.output;
  // The three escaped bytes are U+FFFD, the replacement character, in UTF-8. The literal is split
  // because a hex escape takes in all the hex digits that follow, and the "e" of "ey" would be
  // one.
  EXPECT_EQ(r.dump["store"]["K\xEF\xBF\xBD"
                            "ey"]["value"],
            4);
  EXPECT_EQ(r.dump["store"]["PowerAmount"]["value"], 3);
}

// One counter pushed towards a limit. The cases are brace-initialised by position, so the order of
// the fields matters.
struct CounterCase {
  const char* name;
  // Seeded with `start` in the script's store block and read back under the same name from the
  // dump.
  const char* key;
  int start;
  const char* call;  // an operation, "/Object#Type.Op"
  int arg;           // its argument (0: none)
  int expected;
};

// Adds the case parameter to the fixture, so its tests keep SetUp and Run.
class CounterScenario : public FoundationScenario,
                        public ::testing::WithParamInterface<CounterCase> {};

TEST_P(CounterScenario, StopsAtItsLimitsAndIsSavedSo) {
  const CounterCase& c = GetParam();
  // For PowerNeverNegative this gives a step at 0.2 calling PlayerRecivePower with "arg": -10. An
  // argument of 0 leaves "arg" out altogether, as the Zebra operation needs none.
  std::string call = std::string(R"({"at": 0.2, "call": ")") + c.call + "\"" +
                     (c.arg ? ", \"arg\": " + std::to_string(c.arg) : std::string()) + "}";
  // The start value is in the store before the call at 0.2, and the quit at 0.4 comes after it.
  // With 5 and -10 the plain sum would be -5, and 0 is expected; with 2147483647 and 1 the value
  // must stay where it is.
  RunResult r = Run(std::string(R"({"store": {"LevelNumber": 1, ")") + c.key +
                    "\": " + std::to_string(c.start) + "}, \"steps\": [" + call +
                    R"(, {"at": 0.4, "quit": true}]})");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.dump["store"][c.key]["value"], c.expected);
}

// 2147483647 is the largest 32-bit int, so one more would overflow. The case name becomes part of
// the test name, which must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Counters, CounterScenario,
    ::testing::Values(CounterCase{"PowerAtTheIntLimit", "PowerAmount", 2147483647,
                                  "/GameManager#GameManager.PlayerRecivePower", 1, 2147483647},
                      CounterCase{"PowerNeverNegative", "PowerAmount", 5,
                                  "/GameManager#GameManager.PlayerRecivePower", -10, 0},
                      CounterCase{"MeatAtTheIntLimit", "MeatCountZebra", 2147483647,
                                  "/Player/PlayerSecondSensor#PlayerSecondSensor."
                                  "PlayerReciveMeatAndPowerFromZebra",
                                  0, 2147483647}),
    [](const auto& info) { return std::string(info.param.name); });

// One run that must be refused. `script` decides the way it is started: with one, Run supplies the
// usual options and `args` adds to them; without, `args` must bring all but the data folder.
struct BadRun {
  const char* name;
  const char* script;  // null: no script
  const char* args;    // "{dir}" stands for the test's folder
  const char* expected;
  // Tested as a pointer: null, the default, means that no file is written and no option added.
  const char* config = nullptr;  // written to {dir}/ads.json and given as --config
  // Zero means the text ends at its first NUL. The case with junk gives 20: 13 bytes of JSON, the
  // NUL as byte 14, then 6 more.
  std::size_t scriptBytes = 0;   // the script's length, where it holds a NUL byte
};

std::string Repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Nested far deeper than any file of ours: refused, not a stack overflow.
const std::string kDeepScript = Repeated("{\"comment\": ", 100000) + "1" + Repeated("}", 100000);
// The brackets balance, so depth alone is wrong with it. The cases keep a bare pointer from
// c_str(), so these strings must live as long as the tests do.
const std::string kDeepAds = "{\"ads\": " + Repeated("[", 100000) + Repeated("]", 100000) + "}";

// An ads config of the right shape (its values are checked by the ad service).
constexpr const char* kWellFormedAds =
    R"({"sdkKey": "not-a-key", "bannerAdUnitId": "0123456789abcdef",
        "interstitialAdUnitId": "0123456789abcdef", "rewardedAdUnitId": "0123456789abcdef"})";

TEST_F(FoundationScenario, AConfigWhoseKeyIsRejectedEndsTheRunAndNeverShowsTheKey) {
  WriteFile(dir / "ads.json", kWellFormedAds);
  // "not-a-key" has 9 characters where 86 are wanted, and the other fields are present, so the
  // refusal comes from the key's length.
  RunResult r = Run(R"({"steps": [{"at": 0.1, "quit": true}]})",
                    "--config " + Quote((dir / "ads.json").string()));
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_THAT(r.output, HasSubstr("\"sdkKey\" is not 86 characters"));
  // The output holds stdout and stderr together, so the key may appear on neither.
  EXPECT_THAT(r.output, ::testing::Not(HasSubstr("not-a-key")));
}

class BadRunScenario : public FoundationScenario, public ::testing::WithParamInterface<BadRun> {};

// Expects status 2, the reason given by the case and the "savanna: " prefix. A crash cannot pass
// as a refusal: a child killed by a signal yields 128 plus its number from the shell, or -1 from
// RunCommand.
TEST_P(BadRunScenario, ExitsWithStatusTwoAndOneClearLine) {
  const BadRun& c = GetParam();
  std::string args = c.args;
  // Searches again from the start after each replacement, which ends because the folder's own path
  // does not contain the marker. The 5 is the marker's length.
  for (auto at = args.find("{dir}"); at != std::string::npos; at = args.find("{dir}"))
    args.replace(at, 5, dir.string());
  if (c.config) {
    WriteFile(dir / "ads.json", c.config);
    args += " --config " + Quote((dir / "ads.json").string());
  }
  // The GL driver keeps allocations past exit that the leak checker cannot name.
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Copied now, because the pointer from getenv may no longer be valid once setenv changes the
  // variable.
  const std::string asanBefore = asan ? asan : "";
  const bool windowed = args.find("--window") != std::string::npos;
  // Appended after a colon, the separator of these options, so those already set still reach the
  // child.
  if (windowed) ::setenv("ASAN_OPTIONS", (asanBefore + ":detect_leaks=0").c_str(), 1);
  RunResult r;
  if (c.script) {
    // The length is passed where given, since building a string from the bare pointer would drop
    // the NUL and everything after it.
    r = Run(c.scriptBytes ? std::string(c.script, c.scriptBytes) : std::string(c.script), args);
  } else {
    // Run is not used here: it would add its own --headless, --script and --dump, which windowed
    // cases and those testing these options must control themselves.
    r = RunGame(std::string("--data-dir ") + Quote((dir / "data").string()) + " " + args);
  }
  // Puts the variable back for later tests. `asan` is only compared with null here, to tell a
  // variable that was unset from one that was set; the text comes from the copy.
  if (windowed && asan) ::setenv("ASAN_OPTIONS", asanBefore.c_str(), 1);
  if (windowed && !asan) ::unsetenv("ASAN_OPTIONS");
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_THAT(r.output, HasSubstr(c.expected));
  EXPECT_THAT(r.output, HasSubstr("savanna: "));
}

// The numbers are chosen to fail at different stages. 18446744073709551615 is the largest unsigned
// 64-bit integer, so it parses but fits no int; 1e39 fits a double but not a float, whose limit is
// about 3.4e38; 1e400 is beyond a double, so the parser itself refuses it. /dev/zero can be read
// without end, so it must be turned down before reading, and writes to /dev/full fail with "No
// space left on device". A new case without a script needs --headless in its arguments unless it
// is meant to open a window.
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
        BadRun{"JoystickBeyondItsDeflection", R"({"steps": [{"at": 0, "joystick": [0, 1e30]}]})",
               "", "\"joystick\" takes [x, y] or null (each from -1 to 1), not [0,1e+30]"},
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
               "store: \"PowerAmount\" must be a number"},
        // Numbers that cannot be what they set.
        BadRun{"IntKeyBeyondInt", R"({"store": {"PowerAmount": 18446744073709551615}})", "",
               "script.json: store: \"PowerAmount\" does not fit a 32-bit integer: "
               "18446744073709551615"},
        BadRun{"FloatKeyBeyondFloat", R"({"store": {"Health": 1e39}})", "",
               "script.json: store: \"Health\" does not fit a float: 1e+39"},
        BadRun{"NumberBeyondDouble", R"({"steps": [{"at": 1e400, "quit": true}]})", "",
               "script.json: not valid JSON: number overflow parsing '1e400'"},
        BadRun{
            "TeleportBeyondFloat",
            R"({"steps": [{"at": 0.1, "teleport": {"path": "/Player", "position": [1e300, 0, 0]}}]})",
            "", "script.json: step 1: \"position\" takes [x, y, z]"},
        BadRun{"TeleportDistanceBeyondFloat",
               R"({"steps": [{"at": 0.1, "teleport": {"path": "/Player", "near": "/GameManager",
                   "distance": 1e300}}]})",
               "", "script.json: step 1: \"distance\" takes a distance"},
        BadRun{"SetFloatBeyondFloat",
               R"({"steps": [{"at": 0.1, "set": {"path": "/Player#PlayerController.maxSpeed",
                   "value": 1e39}}]})",
               "", "number out of range: 1e+39"},
        BadRun{"CallArgBeyondInt",
               R"({"steps": [{"at": 0.1, "call": "/GameManager#GameManager.PlayerRecivePower",
                   "arg": 18446744073709551615}]})",
               "", "\"arg\" must be int"},
        // Inputs that would exhaust the machine.
        BadRun{"ScriptIsADevice", nullptr, "--headless --script /dev/zero",
               "/dev/zero: not a regular file"},
        BadRun{"ConfigIsADevice", nullptr, "--headless --config /dev/zero",
               "ads config /dev/zero: not a regular file"},
        BadRun{"ScriptNestedTooDeep", kDeepScript.c_str(), "",
               "script.json: nested deeper than 64 levels"},
        BadRun{"AdsBlockNestedTooDeep", kDeepAds.c_str(), "",
               "script.json: nested deeper than 64 levels"},
        BadRun{"SampleShorterThanAFrame",
               R"({"sample": 1e-300, "steps": [{"at": 0.1, "quit": true}]})", "",
               "\"sample\" of 1e-300 s is shorter than a frame"},
        BadRun{"StepBeyondTheRunsCap", R"({"steps": [{"at": 1e300, "quit": true}]})", "",
               "step 1: \"at\" must be a game time from 0 to 1000000 seconds, not 1e+300"},
        BadRun{"ScriptWithANulByteAndJunk", "{\"steps\": []}\0{\"junk", "",
               "script.json: not valid JSON: a NUL byte at byte 14", nullptr, 20},
        // A config named on the command line must be one.
        BadRun{"ConfigMissing", nullptr, "--headless --config /nonexistent/ads.json",
               "ads config /nonexistent/ads.json: cannot be read"},
        BadRun{"ConfigEmpty", nullptr, "--headless", "ads.json is not valid JSON", ""},
        BadRun{"ConfigNotJson", nullptr, "--headless", "ads.json is not valid JSON", "{sdkKey"},
        BadRun{"ConfigNotAnObject", nullptr, "--headless", "ads.json is not a JSON object", "[]"},
        BadRun{"ConfigFieldOfWrongType", nullptr, "--headless", "\"sdkKey\" is not a text",
               R"({"sdkKey": 5})"},
        BadRun{"ConfigFieldMissing", nullptr, "--headless", "\"sdkKey\" is missing", "{}"},
        // Nothing the game writes lands on its store.
        BadRun{"DumpOnTheStore", nullptr, "--headless --frames 1 --dump {dir}/data/store.db",
               "data/store.db: that is the saved progress"},
        BadRun{"DumpOnACopy", nullptr, "--headless --frames 1 --dump {dir}/data/store.db.2",
               "that is the saved progress or a copy of it"},
        // A write that fails is a failure, naming the file and the reason.
        BadRun{"DumpToAFullDevice", nullptr, "--headless --frames 1 --dump /dev/full",
               "cannot write the dump to /dev/full: No space left on device"},
        BadRun{"RecordToAFullDevice", nullptr, "--headless --frames 1 --record /dev/full",
               "cannot write the recording to /dev/full: No space left on device"},
        BadRun{"ScreenshotToAFullDevice", nullptr,
               "--frames 1 --window 200x200 --screenshot /dev/full",
               "cannot write the screenshot /dev/full: No space left on device"},
        BadRun{"DumpToAFolder", nullptr, "--headless --frames 1 --dump {dir}",
               "that is a folder; name a file"},
        BadRun{"ScreenshotOnTheStore", nullptr,
               "--frames 1 --window 200x200 --screenshot {dir}/data/../data/store.db",
               "that is the saved progress"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenario
