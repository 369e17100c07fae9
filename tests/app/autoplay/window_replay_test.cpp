// A windowed run (real frame times, a real window size) recorded and
// replayed headless ends in the same state. Runs under xvfb-run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/app/autoplay/autoplay_runs.h"

namespace scenario {
namespace {

TEST_F(AutoplayRuns, AWindowedRunReplaysHeadlessToTheSameEnd) {
  // The window plays until it is closed: it is asked to close after 6 s.
  RunResult windowed = RunCommand(
      "bash -c " + Quote(std::string(SAVANNA_BINARY) + " --autoplay --window 540x960 --data-dir " +
                         Path("data1") + " --record " + Path("rec.json") + " --dump " +
                         Path("windowed.json") + " & pid=$!; sleep 6; kill -TERM $pid; wait $pid"));
  ASSERT_EQ(windowed.exitCode, 0) << windowed.output;
  const nlohmann::json original = ReadJson(dir / "windowed.json");
  const nlohmann::json rec = ReadJson(dir / "rec.json");
  ASSERT_TRUE(original.is_object() && rec.is_object()) << windowed.output;
  std::set<double> times;
  for (const auto& run : rec["frameTimes"]) times.insert(run[0].get<double>());
  EXPECT_GT(times.size(), 3u) << "a window's frame times vary";

  RunResult replay = Game("--script " + Path("rec.json"), "data2", "replay.json");
  ASSERT_EQ(replay.exitCode, 0) << replay.output;
  for (const char* part : {"time", "frames", "scene", "store", "events", "watch"}) {
    EXPECT_EQ(original[part], replay.dump[part]) << part;
  }
  // The window's own house-ad canvas is the one object a headless run lacks.
  nlohmann::json objects = original["objects"];
  objects["Untagged"] = objects["Untagged"].get<int>() - 1;
  EXPECT_EQ(objects, replay.dump["objects"]);
  EXPECT_GT(original["frames"].get<int>(), 20);
}

}  // namespace
}  // namespace scenario
