// The hunt and the delivery, played through the automation interface: the
// lion runs at a zebra, bites it, fills meat at the corpse, carries it to the
// haven's hole and watches the power count in; a restart finds it all saved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/scenarios/foundation/run_game.h"

namespace scenario {
namespace {

constexpr const char* kSensor = "/Player/PlayerSecondSensor#PlayerSecondSensor";

class HuntScenario : public ScriptedRuns {
 protected:
  HuntScenario() : ScriptedRuns("hunt-") {}
  static int Count(const nlohmann::json& dump, const char* tag) {
    return dump["objects"].value(tag, 0);
  }
  static int Stored(const nlohmann::json& dump, const char* key) {
    return dump["store"][key]["value"].get<int>();
  }
};

TEST_F(HuntScenario, AZebraBittenFilledAndCarriedHomeIsCountedInAndSaved) {
  // A fresh store: the first launch, with 50 power. After the kill the lion
  // is taken away: left standing by the herd it would bite again.
  RunResult hunt = Run(std::string(R"({
    "steps": [
      {"at": 0.5, "teleport": {"path": "/Player", "near": "tag:PreySensor", "distance": 4}},
      {"at": 0.6, "seek": "tag:PreySensor", "stop": 0.5},
      {"at": 2.5, "joystick": null},
      {"at": 2.6, "teleport": {"path": "/Player", "position": [0, 0, -12]}},
      {"at": 5.5, "teleport": {"path": "/Player", "near": "tag:ZebraCorpse", "distance": 1.2}},
      {"at": 7.5, "seek": "tag:Hole", "stop": 0.3},
      {"at": 30.0, "quit": true}
    ],
    "watch": ["/GameManager#GameManager.powerAmount", ")") +
                       kSensor + R"(.hasMeat", ")" + kSensor + R"(.meatCountZebra"],
    "sample": 0.1
  })");
  ASSERT_EQ(hunt.exitCode, 0) << hunt.output;
  ASSERT_TRUE(hunt.dump.is_object()) << hunt.output;
  const auto& dump = hunt.dump;

  // One zebra lies dead; the meat it gave went home.
  EXPECT_EQ(Count(dump, "ZebraCorpse"), 1);
  EXPECT_EQ(dump["watch"][std::string(kSensor) + ".hasMeat"], false);
  EXPECT_EQ(dump["watch"][std::string(kSensor) + ".meatCountZebra"], 1);
  EXPECT_EQ(Stored(dump, "MeatCountZebra"), 1);
  EXPECT_EQ(Stored(dump, "PowerAmount"), 75);
  EXPECT_EQ(dump["watch"]["/GameManager#GameManager.powerAmount"], 75);

  // The meat was carried before it was delivered, and the 25 power came in
  // unit by unit rather than at once.
  bool carried = false, between = false;
  int last = 50;
  for (const auto& s : dump["samples"]) {
    const auto& v = s["values"];
    carried = carried || v[std::string(kSensor) + ".hasMeat"].get<bool>();
    int power = v["/GameManager#GameManager.powerAmount"].get<int>();
    between = between || (power > 50 && power < 75);
    EXPECT_GE(power, last) << "at " << s["time"];
    last = power;
  }
  EXPECT_TRUE(carried);
  EXPECT_TRUE(between);
  int bites = 0;
  for (const auto& l : dump["log"])
    bites += l.get<std::string>().find("cue Bite") != std::string::npos;
  EXPECT_GE(bites, 1);

  // A restart loads what the hunt saved; every prey is alive again.
  RunResult again = Run(std::string(R"({
    "steps": [{"at": 0.5, "quit": true}],
    "watch": ["/GameManager#GameManager.powerAmount", ")") +
                        kSensor + R"(.meatCountZebra"]})");
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_EQ(Stored(again.dump, "MeatCountZebra"), 1);
  EXPECT_EQ(Stored(again.dump, "PowerAmount"), 75);
  EXPECT_EQ(again.dump["watch"][std::string(kSensor) + ".meatCountZebra"], 1);
  EXPECT_EQ(again.dump["watch"]["/GameManager#GameManager.powerAmount"], 75);
  EXPECT_EQ(Count(again.dump, "ZebraCorpse"), 0);
  EXPECT_EQ(Count(again.dump, "PreySensor"), Count(dump, "PreySensor") + 1);
}

TEST_F(HuntScenario, ALionAtOrAfterAZebraKillsItWithinSeconds) {
  // Put down touching a zebra, the lion bites what it already touches; set
  // a few body lengths off, it runs after the fleeing herd, pushing against
  // the zebra rather than passing through it, and bites it.
  struct Case {
    const char* name;
    const char* steps;
  };
  const Case cases[] = {
      {"touching", R"({"at": 0.5, "teleport": {"path": "/Player", "near": "tag:PreySensor",
                       "distance": 0.4}})"},
      {"chasing", R"({"at": 0.5, "teleport": {"path": "/Player", "near": "tag:PreySensor",
                      "distance": 8}},
                     {"at": 0.6, "seek": "tag:PreySensor", "stop": 0.1})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = Run(std::string(R"({"steps": [)") + c.steps + R"(, {"at": 4.0, "quit": true}],
      "watch": ["/Player#PlayerController.energyAmount"]})");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_GE(Count(r.dump, "ZebraCorpse"), 1);
    EXPECT_GT(r.dump["watch"]["/Player#PlayerController.energyAmount"].get<float>(), 0.05f);
  }
}

TEST_F(HuntScenario, StandingAtAStationSiteHandsThePowerOver) {
  RunResult r = Run(std::string(R"({
    "store": {"PowerAmount": 30},
    "steps": [
      {"at": 0.5, "teleport": {"path": "/Player", "position": [-24, 0, -16]}},
      {"at": 0.6, "call": ")") +
                    kSensor + R"(.GivePowerForStone", "arg": "/UpgradeStone"},
      {"at": 1.4, "call": ")" +
                    kSensor + R"(.StopGivingPower"},
      {"at": 1.5, "call": "/GameManager#GameManager.SaveStoneAmount"},
      {"at": 2.0, "quit": true}
    ],
    "watch": ["/UpgradeStone/UpgradeStoneZone/UpgradeStoneAmountTextCanvas/UpgradeStoneAmountText#Text.text"]
  })");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const int paid = Stored(r.dump, "StoneAmount");
  // One unit each 0.05 s wait, for about 0.8 s.
  EXPECT_GE(paid, 12);
  EXPECT_LE(paid, 17);
  EXPECT_EQ(Stored(r.dump, "PowerAmount"), 30 - paid);
  EXPECT_EQ(r.dump["watch"]["/UpgradeStone/UpgradeStoneZone/UpgradeStoneAmountTextCanvas/"
                            "UpgradeStoneAmountText#Text.text"],
            std::to_string(paid) + "/50");
}

struct LeftCorpseCase {
  const char* name;
  double quitAt;
  int corpses;  // zebra corpses left at the end
};

class LeftCorpseScenario : public HuntScenario,
                           public ::testing::WithParamInterface<LeftCorpseCase> {};

// A kill nobody takes meat from sinks away two minutes on (and a few
// seconds of sinking), so hours of hunting leave no pile of corpses.
TEST_P(LeftCorpseScenario, AnUntouchedCorpseSinksAwayAfterTwoMinutes) {
  const LeftCorpseCase& c = GetParam();
  RunResult r = Run(R"({"steps": [
      {"at": 0.5, "teleport": {"path": "/Player", "near": "tag:PreySensor", "distance": 4}},
      {"at": 0.6, "seek": "tag:PreySensor", "stop": 0.5},
      {"at": 2.5, "joystick": null},
      {"at": 3.0, "teleport": {"path": "/Player", "position": [0, 0, 0]}},
      {"at": )" + std::to_string(c.quitAt) +
                    R"(, "quit": true}]})");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Count(r.dump, "ZebraCorpse"), c.corpses);
}

INSTANTIATE_TEST_SUITE_P(Times, LeftCorpseScenario,
                         ::testing::Values(LeftCorpseCase{"StillThereAfterAMinute", 60.0, 1},
                                           LeftCorpseCase{"GoneAfterThreeMinutes", 180.0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenario
