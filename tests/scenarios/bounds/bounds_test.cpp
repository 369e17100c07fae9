// A world left running stays bounded and fair, in both worlds: after half
// an hour at the last extension level every threat spawner holds no more
// than its cap, a dead lion meets no new threats while it lies there, and
// a Restart gives it a minute's peace.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "tests/scenarios/foundation/run_game.h"

namespace scenario {
namespace {

using nlohmann::json;

struct WorldRow {
  const char* name;
  const char* scene;
  const char* store;  // stations bought, a meat stock for the packs to raid
  const char* manager;
  const char* player;
  std::map<std::string, int> caps;  // each spawner's path and its cap
};

const WorldRow kWorlds[] = {
    {"Lion",
     "1",
     R"("PowerAmount": 500, "StoneUnlocked": 1, "StoneAmount": 50, "BreedUnlocked": 1,
        "BreedAmount": 50, "PondUnlocked": 1, "PondAmount": 100, "ShrineUnlocked": 1,
        "ShrineAmount": 50, "ArrowTargetIndex": 10, "MeatCountZebra": 5, "ExtendShrineLevel": )",
     "/GameManager#GameManager",
     "/Player#PlayerController",
     {{"/PreyDangers", 2}, {"/Tribes", 3}, {"/DangerManager", 3}}},
    {"Croc",
     "2",
     R"("LevelNumber": 2, "CrocLevelIsUnlocked": 1, "MotherTutCroc": 1, "PowerAmountCroc": 500,
        "StoneUnlockedCroc": 1, "StoneAmountCroc": 50, "BreedUnlockedCroc": 1,
        "BreedAmountCroc": 50, "ShrineUnlockedCroc": 1, "ShrineAmountCroc": 50,
        "MeatCountZebraCroc": 5, "DangerManagerIsEnabled": 1, "ExtendShrineLevelCroc": )",
     "/GameManager#GameManagerCroc",
     "/Player#PlayerControllerCroc",
     {{"/DangerManager", 3}, {"/Tribes", 3}}},
};
void PrintTo(const WorldRow& w, std::ostream* os) { *os << w.name; }

class Bounds : public ScriptedRuns, public ::testing::WithParamInterface<WorldRow> {
 protected:
  Bounds() : ScriptedRuns("bounds-") {}
  RunResult RunWorld(int level, const std::string& steps, double seconds) {
    const WorldRow& w = GetParam();
    // Each run its own store.
    const std::string run = std::to_string(++runs_);
    WriteFile(dir / ("script" + run + ".json"),
              std::string(R"({"store": {)") + w.store + std::to_string(level) + R"(}, "steps": [)" +
                  steps + R"(], "watch": [")" + w.manager +
                  R"(.gameIsRunning", "/Tribes#TribesManager.timeRemaining"], "sample": 0.5})");
    return RunGame("--headless --scene " + std::string(w.scene) + " --seconds " +
                       std::to_string(seconds) + " --data-dir " +
                       Quote((dir / ("data" + run)).string()) + " --script " +
                       Quote((dir / ("script" + run + ".json")).string()) + " --dump " +
                       Quote((dir / ("dump" + run + ".json")).string()),
                   dir / ("dump" + run + ".json"));
  }
  int runs_ = 0;
  // The game time of the first death after `after`, if any.
  static std::optional<double> DeathAfter(const json& dump, const std::string& running,
                                          double after) {
    for (const json& s : dump["samples"]) {
      if (s["time"].get<double>() > after && s["values"][running] == false) {
        return s["time"].get<double>();
      }
    }
    return std::nullopt;
  }
};

TEST_P(Bounds, HalfAnHourAtTheLastLevelKeepsEverySpawnerWithinItsCap) {
  const WorldRow& w = GetParam();
  // The player stands at the start, brought back to life now and then so
  // that the spawners never rest.
  std::string steps;
  for (int t = 20; t < 1800; t += 20) {
    steps += std::string(steps.empty() ? "" : ",") + R"({"at": )" + std::to_string(t) +
             R"(, "call": ")" + w.player + R"(.Revive"})";
  }
  RunResult r = RunWorld(3, steps, 1800);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::map<std::string, int> caps;
  for (const json& s : r.dump["spawners"]) {
    caps[s["path"]] = s["maxAlive"];
    EXPECT_LE(s["alive"].get<int>(), s["maxAlive"].get<int>()) << s["path"];
    EXPECT_TRUE(s["active"].get<bool>()) << s["path"];
  }
  EXPECT_EQ(caps, w.caps);
  EXPECT_LE(r.dump["objects"].value("Tribe", 0), 3);
}

TEST_P(Bounds, ADeadLionMeetsNoNewThreatsAndARestartGivesItAMinutesPeace) {
  const WorldRow& w = GetParam();
  const std::string running = std::string(w.manager) + ".gameIsRunning";
  // At level 2 the tribesmen come for a lion that stands still.
  RunResult first = RunWorld(2, "", 400);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::optional<double> died = DeathAfter(first.dump, running, 1.0);
  ASSERT_TRUE(died) << "an idle lion dies at level 2";
  // While it lies dead the tribes' countdown stands still.
  const json& at = At(first.dump, *died + 1.0)["/Tribes#TribesManager.timeRemaining"];
  EXPECT_EQ(At(first.dump, *died + 8.0)["/Tribes#TribesManager.timeRemaining"], at);

  // Restarted once the restart panel shows, it is not killed again within a minute.
  const double restart = *died + 10.0;
  RunResult second = RunWorld(2,
                              R"({"at": )" + std::to_string(restart) +
                                  R"(, "click": "/DeathCanvas/ResetPanel/RestartButton"})",
                              restart + 90.0);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const std::optional<double> again = DeathAfter(second.dump, running, restart + 0.5);
  EXPECT_GT(again.value_or(restart + 90.0) - restart, 60.0);
}

// The crocodile world's patrol hyena, let go of the player, raids the haven,
// carries the piece to its eating place and goes back to its rounds; it
// does not stand on the haven for good.
class PatrolHyena : public ScriptedRuns {
 protected:
  PatrolHyena() : ScriptedRuns("bounds-") {}
};

TEST_F(PatrolHyena, AfterItsRaidItEatsAwayFromTheHavenAndPatrolsAgain) {
  RunResult r = Run(R"({
    "store": {"LevelNumber": 2, "CrocLevelIsUnlocked": 1, "MotherTutCroc": 1,
              "PowerAmountCroc": 500, "MeatCountZebraCroc": 5},
    "steps": [
      {"at": 1.0, "teleport": {"path": "/Player", "position": [-30, 0, 20]}},
      {"at": 2.0, "call": "/CrocFirstDanger/PreyHyenaCroc#DangerControllerCroc.AttackPlayer"},
      {"at": 200.0, "quit": true}
    ],
    "watch": ["/CrocFirstDanger/PreyHyenaCroc", "/Haven"], "sample": 10})");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The raid took a piece with its power.
  EXPECT_EQ(r.dump["store"]["MeatCountZebraCroc"]["value"], 4);
  EXPECT_EQ(r.dump["store"]["PowerAmountCroc"]["value"], 475);
  auto flat = [](const json& a, const json& b) {
    return std::hypot(a[0].get<double>() - b[0].get<double>(),
                      a[2].get<double>() - b[2].get<double>());
  };
  const json& haven = r.dump["watch"]["/Haven"]["position"];
  bool reachedHaven = false;
  for (const json& s : r.dump["samples"]) {
    const json& at = s["values"]["/CrocFirstDanger/PreyHyenaCroc"]["position"];
    reachedHaven |= flat(at, haven) < 4.0;
    // From two minutes on it is back on its rounds, by its patrol points.
    if (s["time"].get<double>() >= 120.0) {
      EXPECT_LT(flat(at, json::array({30, 0, -42})), 10.0) << s["time"];
    }
  }
  EXPECT_TRUE(reachedHaven);
}

INSTANTIATE_TEST_SUITE_P(Worlds, Bounds, ::testing::ValuesIn(kWorlds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenario
