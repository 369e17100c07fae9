// Run energy over five minutes of the hunting round (herd, kill, home, and
// the lake now and then), played by script: a player who holds the stick
// fully is tired at most a quarter of the time when it drinks, much more when
// it never does, and one who walks at 0.84 of the stick never tires.
#include <gtest/gtest.h>

#include <string>

#include "tests/scenarios/foundation/run_game.h"

namespace scenario {
namespace {

constexpr double kPlaySeconds = 300.0;

// The round as steps: after every `lakeEvery` rounds (0: never) it drinks.
std::string Round(double push, int lakeEvery) {
  const std::string p = std::to_string(push);
  std::string steps;
  double t = 0.5;
  auto seek = [&](const char* target, double stop, double seconds) {
    if (t >= kPlaySeconds) return;
    steps += R"({"at": )" + std::to_string(t) + R"(, "seek": ")" + target + R"(", "stop": )" +
             std::to_string(stop) + R"(, "push": )" + p + "},\n";
    t += seconds;
  };
  for (int round = 1; t < kPlaySeconds; ++round) {
    seek("tag:PreySensor", 0.3, 8);
    seek("tag:ZebraCorpse", 0.8, 5);
    seek("tag:Hole", 0.3, 9);
    // The lake's trigger reaches 10 units from its middle.
    if (lakeEvery > 0 && round % lakeEvery == 0) seek("tag:Water", 9, 14);
  }
  return R"({"store": {"PowerAmount": 500}, "steps": [)" + steps + R"({"at": )" +
         std::to_string(kPlaySeconds) + R"(, "quit": true}],
    "watch": ["/Player#PlayerController.HeCanRun"], "sample": 0.5})";
}

class Energy : public ScriptedRuns {
 protected:
  Energy() : ScriptedRuns("feel-") {}
  double TiredShare(double push, int lakeEvery) {
    fs::remove_all(dir / "data");
    RunResult r = Run(Round(push, lakeEvery));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    int samples = 0, tired = 0;
    for (const auto& s : r.dump["samples"]) {
      ++samples;
      tired += s["values"]["/Player#PlayerController.HeCanRun"] == false;
    }
    EXPECT_GT(samples, 500);
    return samples ? double(tired) / samples : 1.0;
  }
};

TEST_F(Energy, FullStickPlayThatDrinksIsTiredAtMostAQuarterOfTheTime) {
  EXPECT_LE(TiredShare(1.0, 1), 0.25);
  EXPECT_LE(TiredShare(1.0, 2), 0.25);
  EXPECT_EQ(TiredShare(0.84, 0), 0.0) << "walking never tires";
  EXPECT_GE(TiredShare(1.0, 0), 0.5) << "running without drinking does";
}

}  // namespace
}  // namespace scenario
