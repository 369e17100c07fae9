// Predators and the defender in the lion world, played through the
// automation interface from a store with the shrine and the defenders' post
// bought: a raiding pack comes from the east, the defender meets it before
// it reaches the haven and kills every hyena, each kill paid at once, while
// the lion keeps its meat; the secondary mouse button then kills the
// defender, which is dead again after a restart until the lion pays for its
// revival at the station.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/scenarios/foundation/run_game.h"

namespace scenario {
namespace {

constexpr const char* kDefender = "/DangerFighterPost/DangerFighter#DangerFighterController";

class PredatorsScenario : public ScriptedRuns {
 protected:
  PredatorsScenario() : ScriptedRuns("predators-") {}
  static int Stored(const nlohmann::json& dump, const char* key) {
    return dump["store"][key]["value"].get<int>();
  }
  static std::string Field(const char* f) { return std::string(kDefender) + "." + f; }
};

TEST_F(PredatorsScenario, TheDefenderStopsAPackAndStaysDeadAcrossARestartUntilRevived) {
  RunResult first = Run(std::string(R"({
    "store": {"LevelNumber": 1, "PowerAmount": 300, "ExtendShrineLevel": 2, "ShrineUnlocked": 1,
              "DangerFighterUnlocked": 1, "MeatCountZebra": 6},
    "steps": [
      {"at": 0.5, "teleport": {"path": "/Player", "position": [50, 0, -14]}},
      {"at": 0.6, "set": {"path": "/DangerManager#DangerManager.zoneIndex", "value": 1}},
      {"at": 0.7, "set": {"path": "/DangerManager#DangerManager.timeRemaining", "value": 0.3}},
      {"at": 24.0, "key": "Mouse1", "down": true},
      {"at": 24.1, "key": "Mouse1", "down": false},
      {"at": 25.0, "quit": true}
    ],
    "watch": [")") + Field("healthAmount") +
                        R"(", ")" + Field("isDead") + R"(", "/DangerManager#DangerManager.howMany",
              "/DangerFighterPost/ReviveStation", "/Player#PlayerController.healthAmount"],
    "sample": 1.0
  })");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const int pack = first.dump["watch"]["/DangerManager#DangerManager.howMany"].get<int>();
  ASSERT_GE(pack, 1);
  ASSERT_LE(pack, 3);
  // It fought: bitten, but alive until the test input.
  float lowest = 1.f;
  bool diedEarly = false;
  for (const auto& s : first.dump["samples"]) {
    if (s["time"].get<double>() > 23.5) break;
    lowest = std::min(lowest, s["values"][Field("healthAmount")].get<float>());
    diedEarly |= s["values"][Field("isDead")].get<bool>();
  }
  EXPECT_LT(lowest, 1.f);
  EXPECT_FALSE(diedEarly);
  // It fought every hyena of the pack to its death, and the raid never
  // reached the haven.
  int fights = 0, ended = 0;
  for (const auto& line : first.dump["log"]) {
    fights += line.get<std::string>() == "danger sensor";
    ended += line.get<std::string>() == "stop attacking";
  }
  EXPECT_EQ(fights, pack);
  EXPECT_EQ(ended, pack);
  EXPECT_EQ(Stored(first.dump, "MeatCountZebra"), 6);
  EXPECT_EQ(Stored(first.dump, "PowerAmount"), 300 + 25 * pack);
  EXPECT_FLOAT_EQ(first.dump["watch"]["/Player#PlayerController.healthAmount"].get<float>(), 1.f);
  // The test input kills the defender, and the store says so.
  EXPECT_TRUE(first.dump["watch"][Field("isDead")].get<bool>());
  EXPECT_TRUE(first.dump["watch"]["/DangerFighterPost/ReviveStation"]["active"].get<bool>());
  EXPECT_EQ(Stored(first.dump, "DangerFighterIsDead"), 1);

  RunResult again = Run(std::string(R"({
    "steps": [
      {"at": 0.5, "teleport": {"path": "/Player", "position": [57, 0, -24]}},
      {"at": 2.0, "click": "/DefenderReviveCanvas/RevivePanel/PayButton"},
      {"at": 6.0, "quit": true}
    ],
    "watch": [")") + Field("isDead") +
                        R"(", ")" + Field("healthAmount") +
                        R"(", "/DangerFighterPost/ReviveStation",
              "/DefenderReviveCanvas/RevivePanel", "/DangerFighterPost/DangerFighter/HealthCanvas"],
    "sample": 0.5
  })");
  ASSERT_EQ(again.exitCode, 0) << again.output;
  const auto& loaded = again.dump["samples"][0]["values"];
  EXPECT_TRUE(loaded[Field("isDead")].get<bool>()) << "dead again after the restart";
  EXPECT_FALSE(loaded["/DangerFighterPost/DangerFighter/HealthCanvas"]["active"].get<bool>());
  EXPECT_TRUE(loaded["/DangerFighterPost/ReviveStation"]["active"].get<bool>());
  // The lion at the station, the panel, the revival for 200 power.
  EXPECT_FALSE(again.dump["watch"][Field("isDead")].get<bool>());
  EXPECT_FLOAT_EQ(again.dump["watch"][Field("healthAmount")].get<float>(), 1.f);
  EXPECT_FALSE(again.dump["watch"]["/DangerFighterPost/ReviveStation"]["active"].get<bool>());
  EXPECT_TRUE(
      again.dump["watch"]["/DangerFighterPost/DangerFighter/HealthCanvas"]["active"].get<bool>());
  EXPECT_EQ(Stored(again.dump, "DangerFighterIsDead"), 0);
  EXPECT_EQ(Stored(again.dump, "PowerAmount"), 300 + 25 * pack - 200);
}

}  // namespace
}  // namespace scenario
