// Raising a family, played through the automation interface from a store
// with 200 power and the breed place bought: the lion breeds at the breed
// place, the mate joins it at the hide place, the cub walks to the grow-meat
// place and eats the meat the lion delivers there until it grows up; after a
// restart the grown child is back and hunting.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/scenarios/foundation/run_game.h"

namespace scenario {
namespace {

constexpr const char* kManager = "/GameManager#GameManager";

class FamilyScenario : public ScriptedRuns {
 protected:
  FamilyScenario() : ScriptedRuns("family-") {}
  static int Stored(const nlohmann::json& dump, const char* key) {
    return dump["store"][key]["value"].get<int>();
  }
  static std::string Watched(const char* field) { return std::string(kManager) + "." + field; }
};

// The fight is over (no family predators here, so their three deaths are
// called directly) and the lion stands beside her.
constexpr const char* kFightOver = R"(
      {"at": 0.5, "call": "/Mother#MotherController.CheckFamilyDangers"},
      {"at": 0.6, "call": "/Mother#MotherController.CheckFamilyDangers"},
      {"at": 0.7, "call": "/Mother#MotherController.CheckFamilyDangers"},
      {"at": 0.8, "teleport": {"path": "/Player", "position": [28, 0, 0]}},)";

TEST_F(FamilyScenario, BreedFeedTheCubAndFindTheGrownChildAfterARestart) {
  RunResult first = Run(std::string(R"({
    "store": {"LevelNumber": 1, "PowerAmount": 200, "BreedUnlocked": 1, "BreedAmount": 50,
              "ChildLevelCost": 1, "ChildCount": 0, "ChildIndex": 0, "FirstChildEatenCount": 0,
              "GrownChildCount": 0, "MeatCountZebra": 3, "CapacityLevel": 1},
    "steps": [
      {"at": 1.0, "teleport": {"path": "/Player", "position": [16, 0, -10]}},
      {"at": 3.0, "click": "/Canvas/BreedPanel/BreedButton"},
      {"at": 32.0, "teleport": {"path": "/Player", "position": [12, 0, -39]}},
      {"at": 44.0, "quit": true}
    ],
    "watch": [")") + Watched("childCount") +
                        R"(", ")" + Watched("grownChildCount") +
                        R"(", "/MainCamera#CamCam.notShowingPlayer",
              "/FamilyPlaces/HidePlace/LoveParticle", "/Cub", "/Mother"],
    "sample": 1.0
  })");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_EQ(Stored(first.dump, "PowerAmount"), 150) << "the first breeding costs 50";
  EXPECT_EQ(Stored(first.dump, "ChildLevelCost"), 2);
  // The act: the camera leaves the lion, the love effect shows, the cub is born.
  EXPECT_TRUE(At(first.dump, 6.0)["/MainCamera#CamCam.notShowingPlayer"].get<bool>());
  bool loveShown = false, cubBorn = false;
  for (const auto& s : first.dump["samples"]) {
    loveShown |= s["values"]["/FamilyPlaces/HidePlace/LoveParticle"]["active"].get<bool>();
    cubBorn |= s["values"][Watched("childCount")].get<int>() == 1;
  }
  EXPECT_TRUE(loveShown);
  EXPECT_TRUE(cubBorn);
  // It walks to the grow-meat place and hands the camera back there.
  EXPECT_FALSE(At(first.dump, 31.0)["/MainCamera#CamCam.notShowingPlayer"].get<bool>());
  EXPECT_LT(At(first.dump, 31.0)["/Cub"]["position"][2].get<float>(), -33.f);
  // Three pieces delivered, three eaten: it has grown up.
  EXPECT_EQ(Stored(first.dump, "ChildCount"), 0);
  EXPECT_EQ(Stored(first.dump, "ChildIndex"), 0);
  EXPECT_EQ(Stored(first.dump, "GrownChildCount"), 1);
  EXPECT_EQ(std::count(first.dump["log"].begin(), first.dump["log"].end(), "sting CubGrown"), 1);
  EXPECT_EQ(Stored(first.dump, "FirstChildEatenCount"), 0);
  EXPECT_EQ(Stored(first.dump, "GrowMeatAmount"), 0);
  EXPECT_EQ(Stored(first.dump, "MeatCountZebra"), 0);
  EXPECT_FALSE(first.dump["watch"]["/Cub"]["active"].get<bool>());
  // The mate has walked back to the breed place and lies facing the haven.
  const auto& mate = first.dump["watch"]["/Mother"];
  EXPECT_NEAR(mate["position"][0].get<float>(), 24.f, 1.f);
  EXPECT_NEAR(mate["position"][2].get<float>(), -8.f, 1.5f);

  RunResult again = Run(std::string(R"({
    "steps": [{"at": 8.0, "quit": true}],
    "watch": [")") + Watched("grownChildCount") +
                        R"(", ")" + Watched("childCount") + R"(", "/GrownChild"],
    "sample": 1.0
  })");
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_EQ(again.dump["watch"][Watched("grownChildCount")].get<int>(), 1);
  EXPECT_EQ(again.dump["watch"][Watched("childCount")].get<int>(), 0);
  const auto& grown = again.dump["watch"]["/GrownChild"];
  ASSERT_TRUE(grown.is_object()) << "the grown child is rebuilt";
  EXPECT_TRUE(grown["active"].get<bool>());
  const auto& early = At(again.dump, 1.0)["/GrownChild"]["position"];
  const float moved = std::hypot(grown["position"][0].get<float>() - early[0].get<float>(),
                                 grown["position"][2].get<float>() - early[2].get<float>());
  EXPECT_GT(moved, 2.f) << "it goes after the herd";
  EXPECT_EQ(Stored(again.dump, "GrownChildCount"), 1);
  EXPECT_EQ(std::count(again.dump["log"].begin(), again.dump["log"].end(), "sting CubGrown"), 0);
}

// The mate in the scene: with the fight over (no family predators here, so
// their three deaths are called directly) she waits, follows the lion that
// stands beside her with her ring shown, and stops with it white once he
// gets too far ahead.
TEST_F(FamilyScenario, TheMateFollowsTheLionWithHerRingOnceTheFightIsOver) {
  // A returning player who never had the tutorial: the mate is in the world.
  RunResult run = Run(std::string(R"({
    "store": {"LevelNumber": 1, "PowerAmount": 50},
    "steps": [
)") + kFightOver + R"(
      {"at": 3.0, "teleport": {"path": "/Player", "position": [28, 0, -8]}},
      {"at": 5.0, "teleport": {"path": "/Player", "position": [28, 0, -40]}},
      {"at": 7.0, "quit": true}
    ],
    "watch": ["/Mother#MotherController.startTrackingPlayer", "/Mother/CircleCanvas",
              "/Mother/CircleCanvas/Circle#Image.color", "/Mother#NavAgent.speed"],
    "sample": 0.5
  })");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(At(run.dump, 0.5)["/Mother#MotherController.startTrackingPlayer"].get<bool>());
  EXPECT_FALSE(At(run.dump, 0.5)["/Mother/CircleCanvas"]["active"].get<bool>());
  // A second after the third death her sensor opens again on the lion.
  const auto& following = At(run.dump, 2.5);
  EXPECT_FALSE(following["/Mother#MotherController.startTrackingPlayer"].get<bool>());
  EXPECT_TRUE(following["/Mother/CircleCanvas"]["active"].get<bool>());
  EXPECT_GT(At(run.dump, 4.5)["/Mother#NavAgent.speed"].get<float>(), 0.f) << "she walks after him";
  const auto& behind = At(run.dump, 6.5);
  EXPECT_EQ(behind["/Mother#NavAgent.speed"].get<float>(), 0.f) << "left behind, she waits";
  EXPECT_EQ(behind["/Mother/CircleCanvas/Circle#Image.color"],
            nlohmann::json::array({1.0, 1.0, 1.0, 1.0}));
  EXPECT_TRUE(behind["/Mother/CircleCanvas"]["active"].get<bool>());
}

// Led home, she lies down beside the breed place, clear of its pay zone
// (once she followed for ever: the breed place's tag had nothing to touch).
TEST_F(FamilyScenario, TheMateLedToTheBreedPlaceLiesDownBesideItOutsideItsPayZone) {
  RunResult run = Run(std::string(R"({
    "store": {"LevelNumber": 1, "PowerAmount": 50},
    "steps": [
)") + kFightOver + R"(
      {"at": 3.0, "teleport": {"path": "/Player", "position": [23, 0, -4]}},
      {"at": 8.0, "teleport": {"path": "/Player", "position": [20, 0, -6]}},
      {"at": 14.0, "teleport": {"path": "/Player", "position": [16, 0, -8]}},
      {"at": 30.0, "quit": true}
    ],
    "watch": ["/Mother", "/Mother/Sensor#MotherSensor.following"]
  })");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_FALSE(run.dump["watch"]["/Mother/Sensor#MotherSensor.following"].get<bool>())
      << "she has stopped following";
  const auto& at = run.dump["watch"]["/Mother"]["position"];
  EXPECT_NEAR(at[0].get<float>(), 24.f, 1.5f);
  EXPECT_NEAR(at[2].get<float>(), -8.f, 1.5f);
  EXPECT_GT(at[0].get<float>(), 19.5f) << "outside the breed place's pay zone (x 13 to 19)";
}

// Her fight runs between the scene's run points (once she stood still).
TEST_F(FamilyScenario, TheMateFightsOnTheRunBetweenHerRunPoints) {
  RunResult run = Run(R"({
    "store": {"LevelNumber": 1, "PowerAmount": 50},
    "steps": [
      {"at": 0.5, "call": "/Mother#MotherController.StartFightAndRun"},
      {"at": 8.0, "quit": true}
    ],
    "watch": ["/Mother"],
    "sample": 0.5
  })");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto& from = At(run.dump, 0.5)["/Mother"]["position"];
  const auto& to = At(run.dump, 4.0)["/Mother"]["position"];
  EXPECT_GT(std::hypot(to[0].get<float>() - from[0].get<float>(),
                       to[2].get<float>() - from[2].get<float>()),
            2.f);
}

// --- breedings that cannot run their course ---------------------------------------

// A family at the breed place with the mate asleep there, and a rewarded
// breeding at 1 s; `more` adds steps and `store` keys.
std::string Breeding(const std::string& store, const std::string& more) {
  return R"({
    "store": {"LevelNumber": 1, "PowerAmount": 500, "BreedUnlocked": 1, "ArrowTargetIndex": 10,
              "ShrineUnlocked": 1, "StoneUnlocked": 1, "ChildLevelCost": 2)" +
         store + R"(},
    "steps": [
      {"at": 1.0, "call": "/GameManager#GameManager.StartBreedingProcessWithReward"},
      )" +
         more + R"(
    ],
    "watch": ["/Player", "/GameManager#GameManager.childCount", "/MainCamera#CamCam.notShowingPlayer",
              "/Player#PlayerController.autoRun"],
    "sample": 1.0
  })";
}

// The lion walks when pushed: at `at` it is pushed for two seconds.
float Walked(const nlohmann::json& dump, double at) {
  const auto& a = At(dump, at)["/Player"]["position"];
  const auto& b = At(dump, at + 2.0)["/Player"]["position"];
  return std::hypot(b[0].get<float>() - a[0].get<float>(), b[2].get<float>() - a[2].get<float>());
}

TEST_F(FamilyScenario, AFourthCubBornWhileThreeWaitHandsTheLionBack) {
  // Three cubs fill the waiting place; the newborn once ran at it for ever,
  // the camera on it and the joystick ignored.
  RunResult run = Run(Breeding(R"(, "ChildLevelCost": 4, "ChildCount": 3, "ChildIndex": 3)",
                               R"({"at": 80.0, "joystick": [0.0, 1.0]},
                                  {"at": 83.0, "quit": true})"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.dump["watch"]["/GameManager#GameManager.childCount"], 4);
  EXPECT_FALSE(At(run.dump, 80.0)["/MainCamera#CamCam.notShowingPlayer"].get<bool>());
  EXPECT_GT(Walked(run.dump, 80.5), 2.f);
}

TEST_F(FamilyScenario, ABreedingTheMateCannotJoinEndsInABirthAndTheLionWalksOn) {
  // She is carried off to the far west as the walk begins: she cannot come.
  RunResult run =
      Run(Breeding("", R"({"at": 1.5, "teleport": {"path": "/Mother", "position": [-60, 0, -30]}},
                                      {"at": 90.0, "joystick": [0.0, 1.0]},
                                      {"at": 93.0, "quit": true})"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.dump["watch"]["/GameManager#GameManager.childCount"], 1);
  EXPECT_EQ(Stored(run.dump, "BreedingOwed"), 0);
  EXPECT_GT(Walked(run.dump, 90.5), 2.f);
}

TEST_F(FamilyScenario, ALionKilledOnItsBreedingWalkRestartsAtTheStartAndTheCubIsBorn) {
  std::string hits;
  for (int i = 0; i < 11; ++i) {
    hits += R"({"at": )" + std::to_string(3.0 + 0.1 * i) +
            R"(, "call": "/Player#PlayerController.PlayerLoseHealth", "arg": 10},)";
  }
  RunResult run = Run(Breeding("", hits + R"(
      {"at": 14.0, "click": "/DeathCanvas/ResetPanel/RestartButton"},
      {"at": 60.0, "quit": true})"));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_FALSE(At(run.dump, 16.0)["/Player#PlayerController.autoRun"].get<bool>())
      << "the walk does not lead it back";
  EXPECT_EQ(run.dump["watch"]["/GameManager#GameManager.childCount"], 1);
  const auto& at = run.dump["watch"]["/Player"]["position"];
  EXPECT_LT(std::hypot(at[0].get<float>() - 0.f, at[2].get<float>() + 12.f), 3.f)
      << "it stays at the start place, not on the way to the hide place";
}

}  // namespace
}  // namespace scenario
