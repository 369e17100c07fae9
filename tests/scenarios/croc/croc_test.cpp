// The crocodile world played through the automation interface: bought in the
// lion world and entered, the crocodile swims, hunts a deer and carries its
// meat home; the next launch opens the crocodile world with everything kept
// and the lion world's progress as it was. Its family and its packs too.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "tests/scenarios/foundation/run_game.h"

namespace scenario {
namespace {

constexpr const char* kSensor = "/Player/PlayerSecondSensor#PlayerSecondSensorCroc";
constexpr const char* kManager = "/GameManager#GameManagerCroc";
constexpr const char* kCroc = "/Player#PlayerControllerCroc";

class CrocScenario : public ScriptedRuns {
 protected:
  CrocScenario() : ScriptedRuns("croc-") {}
  static int Stored(const nlohmann::json& dump, const char* key) {
    return dump["store"][key]["value"].get<int>();
  }
  // The stored values of the lion world: keys without the crocodile suffix,
  // except those shared or the crocodile world's own.
  static std::map<std::string, nlohmann::json> LionKeys(const nlohmann::json& dump) {
    std::map<std::string, nlohmann::json> out;
    for (const auto& [k, v] : dump["store"].items()) {
      const bool croc = k.size() > 4 && k.compare(k.size() - 4, 4, "Croc") == 0;
      if (croc || k == "LevelNumber" || k == "DangerManagerIsEnabled" || k.rfind("Stats.", 0) == 0)
        continue;
      out[k] = v["value"];
    }
    return out;
  }
};

TEST_F(CrocScenario, BoughtEnteredSwumHuntedDeliveredAndRelaunchedIntoTheCrocodileWorld) {
  RunResult play = Run(std::string(R"({
    "store": {"LevelNumber": 1, "PowerAmount": 1300, "ExtendShrineLevel": 2},
    "steps": [
      {"at": 0.5, "teleport": {"path": "/Player", "position": [48, 0, 0]}},
      {"at": 1.0, "click": "/WorldChoiceCanvas/AnimalChoserButton/CrocPayButton"},
      {"at": 1.5, "click": "/WorldChoiceCanvas/AnimalChoserButton/CrocPlayButton"},
      {"at": 2.5, "teleport": {"path": "/Player", "position": [27, 0, -10]}},
      {"at": 2.6, "joystick": [0, 1]},
      {"at": 4.0, "joystick": null},
      {"at": 4.5, "teleport": {"path": "/Player", "near": "tag:PreySensor", "distance": 4}},
      {"at": 4.6, "seek": "tag:PreySensor", "stop": 0.5},
      {"at": 6.5, "joystick": null},
      {"at": 6.6, "teleport": {"path": "/Player", "position": [0, 0, -12]}},
      {"at": 9.5, "teleport": {"path": "/Player", "near": "tag:DeerCorpse", "distance": 2.5}},
      {"at": 9.6, "seek": "tag:DeerCorpse", "stop": 0.2},
      {"at": 11.5, "seek": "tag:Hole", "stop": 0.3},
      {"at": 24.0, "quit": true}
    ],
    "watch": [")") + kManager +
                       R"(.powerAmount", ")" + kSensor + R"(.meatCountZebra", ")" + kCroc +
                       R"(.swimming"],
    "sample": 0.1
  })");
  ASSERT_EQ(play.exitCode, 0) << play.output;
  const auto& dump = play.dump;
  EXPECT_EQ(dump["scene"], 2);
  // Bought from the lion world: 1200 of its 1300 paid, the world opens at the next launch.
  EXPECT_EQ(Stored(dump, "CrocLevelIsUnlocked"), 1);
  EXPECT_EQ(Stored(dump, "PowerAmount"), 100);
  EXPECT_EQ(Stored(dump, "LevelNumber"), 2);
  // It swam, then killed a deer whose meat, carried home, counts as zebra meat.
  const std::string swimming = std::string(kCroc) + ".swimming";
  bool swam = false;
  for (const auto& s : dump["samples"]) {
    const auto& v = s["values"];
    swam = swam || (v.contains(swimming) && v[swimming].is_boolean() && v[swimming].get<bool>());
  }
  EXPECT_TRUE(swam);
  EXPECT_EQ(dump["objects"].value("DeerCorpse", 0), 1);
  EXPECT_EQ(dump["watch"][std::string(kSensor) + ".meatCountZebra"], 1);
  EXPECT_EQ(Stored(dump, "MeatCountZebraCroc"), 1);
  EXPECT_EQ(Stored(dump, "PowerAmountCroc"), 25);
  EXPECT_EQ(dump["watch"][std::string(kManager) + ".powerAmount"], 25);
  EXPECT_EQ(Stored(dump, "MeatCountZebra"), 0) << "the lion's stock is untouched";
  const auto lionBefore = LionKeys(dump);

  // The next launch opens the crocodile world as it was left.
  RunResult again = Run(std::string(R"({
    "steps": [{"at": 0.5, "quit": true}],
    "watch": [")") + kManager +
                        R"(.powerAmount", ")" + kSensor + R"(.meatCountZebra"]})");
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_EQ(again.dump["scene"], 2);
  EXPECT_EQ(again.dump["watch"][std::string(kManager) + ".powerAmount"], 25);
  EXPECT_EQ(again.dump["watch"][std::string(kSensor) + ".meatCountZebra"], 1);
  EXPECT_EQ(LionKeys(again.dump), lionBefore);
}

// A hyena of the crocodile world, bitten to death by the crocodile, pays its
// power into the crocodile world's wallet a second later and sinks away.
TEST_F(CrocScenario, AKilledHyenaPaysItsPowerIntoTheCrocodileWallet) {
  constexpr const char* kHyena = "/CrocFirstDanger/PreyHyenaCroc";
  RunResult play = Run(std::string(R"({
    "store": {"LevelNumber": 2, "CrocLevelIsUnlocked": 1, "PowerAmountCroc": 100},
    "steps": [
      {"at": 1.0, "teleport": {"path": "/Player", "near": ")") +
                       kHyena + R"(", "distance": 1.5}},
      {"at": 1.1, "seek": ")" +
                       kHyena + R"(", "stop": 0.3},
      {"at": 9.0, "joystick": null},
      {"at": 12.0, "quit": true}
    ],
    "watch": [")" + kHyena +
                       R"(/Ragdoll/Pelvis/Dead#DangerSensorCroc.isDead", ")" + kHyena +
                       R"("]
  })");
  ASSERT_EQ(play.exitCode, 0) << play.output;
  const auto& dump = play.dump;
  EXPECT_EQ(dump["scene"], 2);
  EXPECT_TRUE(dump["watch"][std::string(kHyena) + "/Ragdoll/Pelvis/Dead#DangerSensorCroc.isDead"]
                  .get<bool>());
  EXPECT_EQ(Stored(dump, "PowerAmountCroc"), 125);
  EXPECT_FALSE(dump["store"].contains("PowerAmount")) << "the lion world's wallet is untouched";
  EXPECT_LT(dump["watch"][kHyena]["position"][1].get<float>(), -1.f) << "the body sinks away";
}

// The delivery lesson: the piece delivered onto a stock of two shows the mate,
// and the camera leaves the crocodile to show her for a while.
TEST_F(CrocScenario, TheDeliveryOntoAStockOfTwoShowsTheMateAndTheCameraTakesHerIn) {
  RunResult play = Run(std::string(R"({
    "store": {"LevelNumber": 2, "CrocLevelIsUnlocked": 1, "PowerAmountCroc": 10,
              "MeatCountZebraCroc": 2},
    "steps": [
      {"at": 1.0, "teleport": {"path": "/Player", "near": "tag:PreySensor", "distance": 4}},
      {"at": 1.1, "seek": "tag:PreySensor", "stop": 0.5},
      {"at": 3.0, "joystick": null},
      {"at": 3.5, "teleport": {"path": "/Player", "near": "tag:DeerCorpse", "distance": 2.5}},
      {"at": 3.6, "seek": "tag:DeerCorpse", "stop": 0.2},
      {"at": 5.5, "seek": "tag:Hole", "stop": 0.3},
      {"at": 20.0, "quit": true}
    ],
    "watch": ["/Mother", "/MainCamera#CamCam.notShowingPlayer", ")") +
                       kSensor + R"(.meatCountZebra"],
    "sample": 0.5
  })");
  ASSERT_EQ(play.exitCode, 0) << play.output;
  const auto& dump = play.dump;
  const std::string stock = std::string(kSensor) + ".meatCountZebra";
  double deliveredAt = -1.0, shownAt = -1.0;
  bool toured = false;
  for (const auto& s : dump["samples"]) {
    const double t = s["time"].get<double>();
    const auto& v = s["values"];
    if (deliveredAt < 0 && v[stock].get<int>() == 3) deliveredAt = t;
    if (shownAt < 0 && v["/Mother"]["active"].get<bool>()) shownAt = t;
    toured |= shownAt > 0 && v["/MainCamera#CamCam.notShowingPlayer"].get<bool>();
  }
  ASSERT_GT(deliveredAt, 0.0) << "the piece was delivered";
  EXPECT_FALSE(At(dump, deliveredAt - 0.5)["/Mother"]["active"].get<bool>());
  EXPECT_NEAR(shownAt, deliveredAt, 0.51) << "she shows with the delivery";
  EXPECT_TRUE(toured);
  EXPECT_FALSE(dump["watch"]["/MainCamera#CamCam.notShowingPlayer"].get<bool>())
      << "the camera is back on the crocodile";
  EXPECT_EQ(Stored(dump, "MotherTutCroc"), 1);
  EXPECT_EQ(Stored(dump, "FirstZebraTutCroc"), 1);
}

// A breeding in the crocodile world, from a store with the breed place bought:
// the egg slides from the nest and breaks, the hatchling walks to the
// grow-meat place while the camera stays with the egg, eats what the crocodile
// delivers there and grows up, which lets the packs loose; after a restart the
// grown crocodile is back and hunting and the packs are still on.
TEST_F(CrocScenario, BreedHatchFeedTheHatchlingAndFindTheGrownCrocodileAfterARestart) {
  constexpr const char* kGame = "/GameManager#GameManagerCroc";
  const std::string childCount = std::string(kGame) + ".childCount";
  const std::string grownCount = std::string(kGame) + ".grownChildCount";
  RunResult first = Run(R"({
    "store": {"LevelNumber": 2, "CrocLevelIsUnlocked": 1, "PowerAmountCroc": 200,
              "BreedUnlockedCroc": 1, "BreedAmountCroc": 50, "ChildLevelCostCroc": 1,
              "ChildCountCroc": 0, "ChildIndexCroc": 0, "FirstChildEatenCountCroc": 0,
              "GrownChildCountCroc": 0, "MeatCountZebraCroc": 3, "CapacityLevelCroc": 1,
              "MotherTutCroc": 1},
    "steps": [
      {"at": 1.0, "teleport": {"path": "/Player", "position": [16, 0, -10]}},
      {"at": 3.0, "click": "/Canvas/BreedPanel/BreedButton"},
      {"at": 40.0, "teleport": {"path": "/Player", "position": [12, 0, -39]}},
      {"at": 50.0, "quit": true}
    ],
    "watch": [")" + childCount +
                        R"(", ")" + grownCount +
                        R"(", "/CrocEgg", "/CrocEgg#CrocEggController.isBroken", "/CrocBaby",
              "/GrownChild", "/DangerManager", "/MainCamera#CamCam.notShowingPlayer"],
    "sample": 0.5
  })");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const auto& dump = first.dump;
  EXPECT_EQ(Stored(dump, "PowerAmountCroc"), 150) << "the first breeding costs 50";
  // The egg is laid, slides away from the nest's side and breaks; the hatchling
  // is counted and the camera keeps away from the crocodile meanwhile.
  float laidX = 0.f, brokenX = 0.f;
  double brokeAt = -1.0, bornAt = -1.0;
  for (const auto& s : dump["samples"]) {
    const auto& v = s["values"];
    const double t = s["time"].get<double>();
    if (v["/CrocEgg"].is_object() && laidX == 0.f)
      laidX = v["/CrocEgg"]["position"][0].get<float>();
    if (brokeAt < 0 && v["/CrocEgg#CrocEggController.isBroken"].is_boolean() &&
        v["/CrocEgg#CrocEggController.isBroken"].get<bool>()) {
      brokeAt = t;
      brokenX = v["/CrocEgg"]["position"][0].get<float>();
    }
    if (bornAt < 0 && v[childCount].get<int>() == 1) bornAt = t;
  }
  ASSERT_GT(brokeAt, 0.0) << "the egg breaks";
  EXPECT_LT(brokenX, laidX - 0.5f) << "it slid forward before breaking";
  EXPECT_NEAR(bornAt, brokeAt, 0.51) << "the hatchling comes out as the shell breaks";
  EXPECT_TRUE(At(dump, brokeAt)["/MainCamera#CamCam.notShowingPlayer"].get<bool>());
  EXPECT_FALSE(At(dump, 35.0)["/CrocEgg"]["active"].get<bool>()) << "the shell sinks away";
  // The hatchling has walked to the grow-meat place and waits there.
  const auto& waiting = At(dump, 35.0)["/CrocBaby"]["position"];
  EXPECT_NEAR(waiting[0].get<float>(), 12.f, 1.f);
  EXPECT_LT(waiting[2].get<float>(), -33.f);
  EXPECT_FALSE(At(dump, 35.0)["/DangerManager"]["active"].get<bool>());
  // Three pieces delivered and eaten: it has grown, and the packs are let loose.
  EXPECT_EQ(dump["watch"][grownCount], 1);
  EXPECT_EQ(dump["watch"][childCount], 0);
  EXPECT_FALSE(dump["watch"]["/CrocBaby"]["active"].get<bool>());
  EXPECT_TRUE(dump["watch"]["/GrownChild"]["active"].get<bool>());
  EXPECT_TRUE(dump["watch"]["/DangerManager"]["active"].get<bool>());
  EXPECT_EQ(Stored(dump, "GrownChildCountCroc"), 1);
  EXPECT_EQ(Stored(dump, "ChildCountCroc"), 0);
  EXPECT_EQ(Stored(dump, "MeatCountZebraCroc"), 0);
  EXPECT_EQ(Stored(dump, "DangerManagerIsEnabled"), 1);
  EXPECT_FALSE(dump["store"].contains("GrownChildCount")) << "the lion world's family is untouched";

  RunResult again = Run(R"({
    "steps": [{"at": 8.0, "quit": true}],
    "watch": [")" + grownCount +
                        R"(", "/GrownChild", "/DangerManager"],
    "sample": 1.0
  })");
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_EQ(again.dump["scene"], 2);
  EXPECT_EQ(again.dump["watch"][grownCount], 1);
  const auto& grown = again.dump["watch"]["/GrownChild"];
  ASSERT_TRUE(grown.is_object()) << "the grown crocodile is rebuilt";
  EXPECT_TRUE(grown["active"].get<bool>());
  const auto& early = At(again.dump, 1.0)["/GrownChild"]["position"];
  const float moved = std::hypot(grown["position"][0].get<float>() - early[0].get<float>(),
                                 grown["position"][2].get<float>() - early[2].get<float>());
  EXPECT_GT(moved, 2.f) << "it goes after the deer";
  EXPECT_TRUE(again.dump["watch"]["/DangerManager"]["active"].get<bool>());
  EXPECT_EQ(Stored(again.dump, "DangerManagerIsEnabled"), 1);
}

// With the east open, the crocodile world's defenders' post opens by itself
// (nothing paid) and its defender runs at a hyena come near, kills it for the
// crocodile's wallet and walks back to its place, without the lion defender's
// log lines.
TEST_F(CrocScenario, TheDefendersPostOpensByItselfAndItsDefenderKillsAHyenaSilently) {
  constexpr const char* kHyena = "/CrocFirstDanger/PreyHyenaCroc";
  constexpr const char* kDefender = "/DangerFighterPost/DangerFighter";
  RunResult play = Run(std::string(R"({
    "store": {"LevelNumber": 2, "CrocLevelIsUnlocked": 1, "PowerAmountCroc": 100,
              "ExtendShrineLevelCroc": 2, "MeatCountZebraCroc": 0, "MotherTutCroc": 1},
    "steps": [
      {"at": 1.0, "teleport": {"path": ")") +
                       kHyena + R"(", "position": [62, 0, -34]}},
      {"at": 14.0, "quit": true}
    ],
    "watch": [")" + kDefender +
                       R"(", "/DangerFighterPost/DangerFighterPostZone", ")" + kHyena + R"(", ")" +
                       kManager + R"(.powerAmount"],
    "sample": 0.5
  })");
  ASSERT_EQ(play.exitCode, 0) << play.output;
  const auto& dump = play.dump;
  EXPECT_EQ(Stored(dump, "DangerFighterUnlockedCroc"), 1);
  EXPECT_EQ(Stored(dump, "DangerFighterIsDeadCroc"), 0);
  EXPECT_FALSE(dump["store"].contains("DangerFighterUnlocked"))
      << "the lion world's post is untouched";
  EXPECT_FALSE(At(dump, 0.5)["/DangerFighterPost/DangerFighterPostZone"]["active"].get<bool>())
      << "opened on its first frame";
  // It left its place for the hyena, and came back once it was dead.
  const auto& home = At(dump, 0.5)[kDefender]["position"];
  const auto& fight = At(dump, 4.0)[kDefender]["position"];
  EXPECT_GT(std::hypot(fight[0].get<float>() - home[0].get<float>(),
                       fight[2].get<float>() - home[2].get<float>()),
            4.f);
  const auto& back = dump["watch"][kDefender]["position"];
  EXPECT_LT(std::hypot(back[0].get<float>() - home[0].get<float>(),
                       back[2].get<float>() - home[2].get<float>()),
            3.f)
      << "within its stopping distance of its place";
  EXPECT_EQ(Stored(dump, "PowerAmountCroc"), 125) << "the defender's kill pays";
  EXPECT_LT(dump["watch"][kHyena]["position"][1].get<float>(), -1.f) << "the body sinks away";
  for (const auto& line : dump["log"]) {
    EXPECT_NE(line.get<std::string>(), "danger sensor");
    EXPECT_NE(line.get<std::string>(), "stop attacking");
  }
}

// The crocodile world's first giraffe kill pays its big bonus into the
// crocodile's wallet and writes the crocodile world's flag only; the body stays
// where it fell, its agent off.
TEST_F(CrocScenario, AFirstGiraffeKillPaysTheBigBonusOnceUnderTheCrocodileFlag) {
  constexpr const char* kGiraffe = "/HugePrey0/Giraffe";
  const std::string health =
      std::string(kGiraffe) + "/Ragdoll/Pelvis/DangerSensor#DangerSensorCroc.health";
  RunResult play = Run(std::string(R"({
    "store": {"LevelNumber": 2, "CrocLevelIsUnlocked": 1, "PowerAmountCroc": 100,
              "ExtendShrineLevelCroc": 1, "MeatCountZebraCroc": 0, "MotherTutCroc": 1},
    "steps": [
      {"at": 1.0, "teleport": {"path": "/Player", "near": ")") +
                       kGiraffe + R"(", "distance": 3}},
      {"at": 1.1, "seek": ")" +
                       kGiraffe +
                       R"(", "stop": 1.0},
      {"at": 12.0, "quit": true}
    ],
    "watch": [")" + kGiraffe +
                       R"(", ")" + health + R"("],
    "sample": 0.5
  })");
  ASSERT_EQ(play.exitCode, 0) << play.output;
  const auto& dump = play.dump;
  double diedAt = -1.0;
  for (const auto& s : dump["samples"]) {
    if (s["values"][health].is_null()) {
      diedAt = s["time"].get<double>();
      break;
    }
  }
  ASSERT_GT(diedAt, 0.0) << "the giraffe was killed";
  EXPECT_EQ(Stored(dump, "GiraffeBigBonusCroc"), 1);
  EXPECT_FALSE(dump["store"].contains("GiraffeBigBonus"));
  EXPECT_EQ(Stored(dump, "PowerAmountCroc"), 250) << "the first kill's 150";
  // The first kill is marked by the crocodile world's sting, over its own music.
  int stings = 0, rivers = 0;
  for (const auto& line : dump["log"]) {
    stings += line.get<std::string>() == "sting HugePreyKill";
    rivers += line.get<std::string>() == "music Rivers";
  }
  EXPECT_EQ(stings, 1);
  EXPECT_EQ(rivers, 1);
  const auto& fell = At(dump, diedAt + 1.0)[kGiraffe]["position"];
  const auto& last = dump["watch"][kGiraffe]["position"];
  EXPECT_NEAR(last[0].get<float>(), fell[0].get<float>(), 0.05f) << "it lies where it fell";
  EXPECT_NEAR(last[2].get<float>(), fell[2].get<float>(), 0.05f);
}

// The crocodile world's packs stay off until the world has enabled them.
class CrocPacks : public CrocScenario, public ::testing::WithParamInterface<int> {};

TEST_P(CrocPacks, TheStoredFlagSwitchesThePackManagerOnAtLaunch) {
  const int enabled = GetParam();
  RunResult play = Run(R"({
    "store": {"LevelNumber": 2, "CrocLevelIsUnlocked": 1, "PowerAmountCroc": 100,
              "DangerManagerIsEnabled": )" +
                       std::to_string(enabled) + R"(},
    "steps": [{"at": 1.0, "quit": true}],
    "watch": ["/DangerManager"]
  })");
  ASSERT_EQ(play.exitCode, 0) << play.output;
  EXPECT_EQ(play.dump["watch"]["/DangerManager"]["active"].get<bool>(), enabled == 1);
  EXPECT_EQ(Stored(play.dump, "DangerManagerIsEnabled"), enabled);
}

INSTANTIATE_TEST_SUITE_P(Flags, CrocPacks, ::testing::Values(0, 1));

}  // namespace
}  // namespace scenario
