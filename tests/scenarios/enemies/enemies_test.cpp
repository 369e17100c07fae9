// The jackal's life in the lion world, played through the automation
// interface: after its rest it raids the haven for a piece of zebra meat and
// carries it to its den; a lion that cuts it off makes it drop the piece,
// which the lion picks up and brings home again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/scenarios/foundation/run_game.h"

namespace scenario {
namespace {

constexpr const char* kSensor = "/Player/PlayerSecondSensor#PlayerSecondSensor";
constexpr const char* kWalker = "/EnemyWalker";
constexpr const char* kCarries = "/EnemyWalker#EnemyController.hasMeat";

class EnemiesScenario : public ScriptedRuns {
 protected:
  EnemiesScenario() : ScriptedRuns("enemies-") {}
  static float Flat(const nlohmann::json& position, float x, float z) {
    float dx = position[0].get<float>() - x, dz = position[2].get<float>() - z;
    return std::sqrt(dx * dx + dz * dz);
  }
  std::string Watch() const {
    return std::string(R"("watch": [")") + kWalker + R"(", ")" + kCarries + R"(", ")" + kSensor +
           R"(.meatCountZebra", ")" + kSensor + R"(.hasMeat"], "sample": 0.5)";
  }
};

TEST_F(EnemiesScenario, TheJackalRaidsTheHavenAndLeavesThePieceAtItsDen) {
  RunResult run = Run(R"({
    "store": {"LevelNumber": 1, "MeatCountZebra": 3, "PowerAmount": 100},
    "steps": [{"at": 80.0, "quit": true}],
    )" + Watch() + "}");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto& dump = run.dump;
  // It rests at its den first, then takes its piece at the hole.
  float reachedHole = -1.f, carriedAt = -1.f;
  for (const auto& s : dump["samples"]) {
    const auto& v = s["values"];
    const float t = s["time"].get<float>();
    const float toHole = Flat(v[kWalker]["position"], 0.f, -21.8f);
    if (t < 39.f) {
      EXPECT_LT(Flat(v[kWalker]["position"], -34.f, -6.f), 0.5f) << "at " << t;
    }
    if (reachedHole < 0.f && toHole <= 2.5f) reachedHole = t;
    if (carriedAt < 0.f && v[kCarries].get<bool>()) {
      carriedAt = t;
      EXPECT_LE(toHole, 2.5f);
    }
  }
  EXPECT_GT(reachedHole, 40.f);
  EXPECT_GT(carriedAt, reachedHole);
  EXPECT_EQ(dump["watch"][std::string(kSensor) + ".meatCountZebra"], 2);
  EXPECT_EQ(dump["store"]["MeatCountZebra"]["value"], 2);
  // Home again with the piece left lying there.
  EXPECT_LT(Flat(dump["watch"][kWalker]["position"], -34.f, -6.f), 2.5f);
  EXPECT_EQ(dump["watch"][kCarries], false);
  EXPECT_EQ(dump["objects"].value("Meat", 0), 1);
}

TEST_F(EnemiesScenario, ALionThatCutsTheJackalOffWinsThePieceBackAndBringsItHome) {
  RunResult run = Run(R"({
    "store": {"LevelNumber": 1, "MeatCountZebra": 3, "PowerAmount": 100},
    "steps": [
      {"at": 57.0, "teleport": {"path": "/Player", "near": "name:EnemyWalker", "distance": 3}},
      {"at": 57.2, "seek": "tag:Meat", "stop": 0.0},
      {"at": 61.0, "seek": "tag:Hole", "stop": 0.3},
      {"at": 75.0, "quit": true}
    ],
    )" + Watch() + "}");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto& dump = run.dump;
  bool carriedByJackal = false, carriedByLion = false;
  for (const auto& s : dump["samples"]) {
    const auto& v = s["values"];
    carriedByJackal = carriedByJackal || v[kCarries].get<bool>();
    carriedByLion = carriedByLion || v[std::string(kSensor) + ".hasMeat"].get<bool>();
  }
  EXPECT_TRUE(carriedByJackal);
  EXPECT_TRUE(carriedByLion);
  // Taken from the stock with its 25 power, won back, delivered: the stock
  // and the wallet are whole again, and no richer.
  EXPECT_EQ(dump["watch"][std::string(kSensor) + ".meatCountZebra"], 3);
  EXPECT_EQ(dump["store"]["PowerAmount"]["value"], 100);
  EXPECT_EQ(dump["watch"][kCarries], false);
}

}  // namespace
}  // namespace scenario
