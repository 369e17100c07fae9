// Tribesmen and huntermen in the lion world, played through the automation
// interface: at extension level 2 a group of tribesmen comes from its far
// zone and the lion kills one for its power; at level 1 a hunterman shoots a
// lion that stands in his range, and a bite kills him for his.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/scenarios/foundation/run_game.h"

namespace scenario {
namespace {

constexpr const char* kLion = "/Player#PlayerController";
constexpr const char* kPower = "/GameManager#GameManager.powerAmount";

class TribesScenario : public ScriptedRuns {
 protected:
  TribesScenario() : ScriptedRuns("tribes-") {}
};

TEST_F(TribesScenario, AtLevelTwoTheLionKillsATribesmanAndGainsItsPower) {
  // The group comes from the east zone 3 s in; the lion, put beside it,
  // turns on the nearest tribesman and strikes until it falls.
  RunResult r = Run(std::string(R"({
    "store": {"ExtendShrineLevel": 2, "PowerAmount": 10},
    "steps": [
      {"at": 1.0, "teleport": {"path": "/Player", "position": [50, 0, -10]}},
      {"at": 6.0, "teleport": {"path": "/Player", "near": "tag:Tribe", "distance": 8}},
      {"at": 6.1, "seek": "tag:Tribe", "stop": 3.0},
      {"at": 11.0, "quit": true}
    ],
    "watch": [")") + kPower +
                    R"(", "/Tribes#TribesManager.howMany",
              "/Tribesman/Ragdoll/Pelvis/Sensor#TribeSensor.health", ")" +
                    kLion + R"(.healthAmount"],
    "sample": 0.5
  })");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.dump.is_object()) << r.output;
  const auto& d = r.dump;
  const auto& w = d["watch"];
  const int group = w["/Tribes#TribesManager.howMany"].get<int>();
  ASSERT_GE(group, 1);
  ASSERT_LE(group, 2);
  // No tribesman before the manager's first look, then the group.
  EXPECT_TRUE(At(d, 2.0)["/Tribesman/Ragdoll/Pelvis/Sensor#TribeSensor.health"].is_null());
  EXPECT_FLOAT_EQ(At(d, 5.0)["/Tribesman/Ragdoll/Pelvis/Sensor#TribeSensor.health"].get<float>(),
                  1.f);
  // Two strikes of 50 against 100 health: dead, its tag gone, 25 power a
  // second later, written to the store.
  EXPECT_LE(w["/Tribesman/Ragdoll/Pelvis/Sensor#TribeSensor.health"].get<float>(), 0.05f);
  EXPECT_EQ(d["objects"].value("Tribe", 0), group - 1);
  EXPECT_EQ(w[kPower], 35);
  EXPECT_EQ(Stored(d, "PowerAmount"), 35.f);
  EXPECT_GT(w[std::string(kLion) + ".healthAmount"].get<float>(), 0.5f);
}

TEST_F(TribesScenario, AtLevelOneAHuntermanShootsALionStandingInHisRange) {
  RunResult r = Run(std::string(R"({
    "store": {"ExtendShrineLevel": 1, "PowerAmount": 10},
    "steps": [
      {"at": 1.0, "teleport": {"path": "/Player", "position": [-70, 0, -44]}},
      {"at": 3.2, "quit": true}
    ],
    "watch": [")") + kLion +
                    R"(.healthAmount", "/Huntermans/Hunterman0#Hunterman.shooting",
              "/Huntermans/Hunterman0/AimLine"],
    "sample": 0.25
  })");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto& d = r.dump;
  const std::string health = std::string(kLion) + ".healthAmount";
  // Aiming, his line showing, before the first bullet lands.
  EXPECT_TRUE(At(d, 1.5)["/Huntermans/Hunterman0#Hunterman.shooting"].get<bool>());
  EXPECT_TRUE(At(d, 1.5)["/Huntermans/Hunterman0/AimLine"]["active"].get<bool>());
  EXPECT_FLOAT_EQ(At(d, 1.5)[health].get<float>(), 1.f);
  // Then hit after hit, 20 of the lion's 120 each.
  const float left = d["watch"][health].get<float>();
  EXPECT_LT(left, 1.f - 1.5f * 20.f / 120.f);
  const float hits = (1.f - left) * 6.f;
  EXPECT_NEAR(hits, std::round(hits), 1e-3f);
}

TEST_F(TribesScenario, ABiteKillsAHuntermanForHisPowerAndHisBodySinks) {
  RunResult r = Run(std::string(R"({
    "store": {"ExtendShrineLevel": 1, "PowerAmount": 10},
    "steps": [
      {"at": 1.0, "teleport": {"path": "/Player", "position": [-74, 0, -32]}},
      {"at": 1.1, "seek": "tag:PreySensor", "stop": 0.5},
      {"at": 3.0, "joystick": null},
      {"at": 8.0, "quit": true}
    ],
    "watch": [")") + kPower +
                    R"(", "/Huntermans/Hunterman0",
              "/Huntermans/Hunterman0#Hunterman.huntermanIsDead",
              "/Huntermans/Hunterman0/ShootingRange"],
    "sample": 0.5
  })");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto& d = r.dump;
  const auto& w = d["watch"];
  EXPECT_TRUE(w["/Huntermans/Hunterman0#Hunterman.huntermanIsDead"].get<bool>());
  EXPECT_FALSE(w["/Huntermans/Hunterman0/ShootingRange"]["active"].get<bool>());
  EXPECT_EQ(w[kPower], 35);
  EXPECT_EQ(Stored(d, "PowerAmount"), 35.f);
  // Sinking after 3 s.
  const float stood = At(d, 1.0)["/Huntermans/Hunterman0"]["position"][1].get<float>();
  EXPECT_LT(w["/Huntermans/Hunterman0"]["position"][1].get<float>(), stood - 0.5f);
}

}  // namespace
}  // namespace scenario
