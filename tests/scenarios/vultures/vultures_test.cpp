// The vultures of the lion world, played through the automation interface
// at the first map extension: the lion kills a zebra and walks off; the
// vultures fly down from their perches, steal pieces of the corpse (each
// costing the lion the piece's power) and fly home; the lion bites one that
// stands at the corpse, is paid for it a second later, and the manager puts
// a fresh vulture on its perch once the body has gone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/scenarios/foundation/run_game.h"

namespace scenario {
namespace {

constexpr int kStartPower = 300;
constexpr int kPiecePower = 25;  // a zebra corpse's piece
constexpr int kVultureBonus = 25;
constexpr const char* kPower = "/GameManager#GameManager.powerAmount";
constexpr const char* kMeatLeft =
    "/Zebras/Zebra5/Ragdoll/Pelvis/Sensor#PreySensor.numberOfRemainMeat";
constexpr const char* kLionHolds = "/Player/PlayerSecondSensor#PlayerSecondSensor.hasMeat";
constexpr const char* kCorpse = "/Zebras/Zebra5/Ragdoll/Pelvis/Sensor";
constexpr const char* kEmpty[3] = {"/Vultures#VulturesManager.firstZoneIsEmpty",
                                   "/Vultures#VulturesManager.secondZoneIsEmpty",
                                   "/Vultures#VulturesManager.thirdZoneIsEmpty"};
constexpr const char* kCopy = "/Vultures#VulturesManager.vultureIns";

std::string Perch(int i) { return "/Vultures/Perch" + std::to_string(i) + "/Top"; }
std::string Bird(int i) { return Perch(i) + "/Vulture"; }

double Distance(const nlohmann::json& a, const nlohmann::json& b) {
  double s = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double d = a["position"][k].get<double>() - b["position"][k].get<double>();
    s += d * d;
  }
  return std::sqrt(s);
}

class VultureScenario : public ScriptedRuns {
 protected:
  VultureScenario() : ScriptedRuns("vultures-") {}
};

TEST_F(VultureScenario, VulturesStealFromTheKillAndABittenOnePaysAndIsReplaced) {
  std::string watch = std::string("\"") + kPower + "\", \"" + kMeatLeft + "\", \"" + kLionHolds +
                      "\", \"" + kCorpse + "\", \"" + kCopy + "\"";
  for (int i = 0; i < 3; ++i) {
    watch += ", \"" + Perch(i) + "\", \"" + Bird(i) + "\", \"" + kEmpty[i] + "\"";
  }
  // The kill, then away from it; up to the vulture that has landed by the
  // corpse, turning to face it to bite it, and home again.
  RunResult r = Run(R"({
    "store": {"LevelNumber": 1, "ExtendShrineLevel": 1, "PowerAmount": 300},
    "steps": [
      {"at": 0.5, "teleport": {"path": "/Player", "near": "/Zebras/Zebra5", "distance": 1}},
      {"at": 0.6, "seek": "/Zebras/Zebra5", "stop": 0.5},
      {"at": 4.5, "joystick": null},
      {"at": 4.6, "teleport": {"path": "/Player", "position": [31, 0, 12]}},
      {"at": 6.5, "teleport": {"path": "/Player", "near": "tag:Vulture", "distance": 0.6}},
      {"at": 6.55, "seek": "tag:Vulture", "stop": 0.2},
      {"at": 7.9, "joystick": null},
      {"at": 8.0, "teleport": {"path": "/Player", "position": [0, 0, -12]}},
      {"at": 60.0, "quit": true}
    ],
    "watch": [)" + watch +
                    R"(],
    "sample": 0.1
  })");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.dump.is_object()) << r.output;
  const auto& samples = r.dump["samples"];
  ASSERT_GT(samples.size(), 500u);

  // The bitten vulture had flown down to stand by the corpse; every other
  // one that left its perch came back to it within a tenth.
  int bitten = -1;
  for (int i = 0; i < 3; ++i) {
    double farthest = 0.0, nearestCorpse = 1e9;
    bool died = false;
    for (const auto& s : samples) {
      const auto& v = s["values"];
      if (!v[Bird(i)]["active"].get<bool>() || v[kEmpty[i]].get<bool>()) died = true;
      if (died) break;
      farthest = std::max(farthest, Distance(v[Bird(i)], v[Perch(i)]));
      nearestCorpse = std::min(nearestCorpse, Distance(v[Bird(i)], v[kCorpse]));
    }
    if (died) {
      EXPECT_EQ(bitten, -1) << "one bite, one vulture";
      bitten = i;
      EXPECT_LT(nearestCorpse, 3.0) << i;
      continue;
    }
    if (farthest < 1.0) continue;
    EXPECT_LT(nearestCorpse, 3.0) << i;
    EXPECT_LT(Distance(samples.back()["values"][Bird(i)], samples.back()["values"][Perch(i)]), 0.1)
        << i;
  }
  ASSERT_GE(bitten, 0) << "the lion's bite killed a vulture";

  // The pieces the vultures took (the fresh one too) cost their power, and
  // the bite paid once.
  const auto& last = samples.back()["values"];
  const int left = last[kMeatLeft].get<int>();
  const int stolen = 3 - left - (last[kLionHolds].get<bool>() ? 1 : 0);
  EXPECT_GE(stolen, 1);
  int lowest = kStartPower;
  for (const auto& s : samples) lowest = std::min(lowest, s["values"][kPower].get<int>());
  EXPECT_LT(lowest, kStartPower);
  EXPECT_EQ(last[kPower].get<int>(), kStartPower - kPiecePower * stolen + kVultureBonus);
  EXPECT_EQ(r.dump["store"]["PowerAmount"]["value"].get<int>(), last[kPower].get<int>());

  // Its perch went empty and was filled again with a fresh vulture.
  bool wasEmpty = false;
  for (const auto& s : samples) wasEmpty = wasEmpty || s["values"][kEmpty[bitten]].get<bool>();
  EXPECT_TRUE(wasEmpty);
  EXPECT_FALSE(last[kEmpty[bitten]].get<bool>());
  EXPECT_FALSE(last[kCopy].is_null());
  EXPECT_EQ(r.dump["objects"]["Vulture"].get<int>(), 3) << "two left and the fresh one";
}

// The crocodile world's vultures, with their first prey set to the deer, come
// down to a deer the crocodile killed and take a piece out of it, charged to
// the crocodile's wallet; the one the crocodile bites at the corpse pays into
// it a second later. The lion world's wallet is never touched.
TEST_F(VultureScenario, CrocodileWorldVulturesRobADeerKillAndABittenOnePaysTheCrocodile) {
  constexpr const char* kCrocPower = "/GameManager#GameManagerCroc.powerAmount";
  constexpr const char* kDeerMeat =
      "/Deers/Deer5/Ragdoll/Pelvis/Sensor#PreySensor.numberOfRemainMeat";
  RunResult r = Run(std::string(R"({
    "store": {"LevelNumber": 2, "CrocLevelIsUnlocked": 1, "PowerAmountCroc": 300,
              "ExtendShrineLevelCroc": 1, "MeatCountZebraCroc": 0, "MotherTutCroc": 1},
    "steps": [
      {"at": 0.5, "teleport": {"path": "/Player", "near": "/Deers/Deer5", "distance": 1}},
      {"at": 0.6, "seek": "/Deers/Deer5", "stop": 0.5},
      {"at": 2.0, "joystick": null},
      {"at": 2.1, "teleport": {"path": "/Player", "position": [0, 0, -12]}},
      {"at": 9.0, "teleport": {"path": "/Player", "near": ")") +
                    Bird(1) + R"(/HitSensor", "distance": 0.6}},
      {"at": 9.05, "seek": ")" +
                    Bird(1) + R"(/HitSensor", "stop": 0.2},
      {"at": 9.9, "joystick": null},
      {"at": 10.0, "teleport": {"path": "/Player", "position": [0, 0, -12]}},
      {"at": 12.0, "quit": true}
    ],
    "watch": [")" + kCrocPower +
                    "\", \"" + kDeerMeat + "\", \"" + Bird(1) + "\", \"" + kEmpty[1] + R"("],
    "sample": 0.25
  })");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.dump.is_object()) << r.output;
  EXPECT_EQ(r.dump["scene"], 2);
  // It left its perch and tore a piece out before the bite: 25 charged.
  const auto& before = At(r.dump, 8.9);
  EXPECT_GT(Distance(At(r.dump, 0.5)[Bird(1)], before[Bird(1)]), 3.0) << "it flew down";
  EXPECT_EQ(before[kDeerMeat].get<int>(), 2);
  EXPECT_EQ(before[kCrocPower].get<int>(), kStartPower - kPiecePower);
  // Bitten there: its perch is free and its bonus paid.
  const auto& last = r.dump["samples"].back()["values"];
  EXPECT_TRUE(last[kEmpty[1]].get<bool>());
  EXPECT_EQ(last[kCrocPower].get<int>(), kStartPower - kPiecePower + kVultureBonus);
  EXPECT_EQ(r.dump["store"]["PowerAmountCroc"]["value"].get<int>(),
            kStartPower - kPiecePower + kVultureBonus);
  EXPECT_FALSE(r.dump["store"].contains("PowerAmount"));
}

}  // namespace
}  // namespace scenario
