// Tribesmen and huntermen in both worlds, played through the automation
// interface: at extension level 2 a group of tribesmen comes from its far
// zone and the player kills them for their power; at level 1 a hunterman
// shoots a player that stands in his range, and a bite kills him for his.
// The crocodile world's copies pay into and hurt the crocodile.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

#include "tests/scenarios/foundation/run_game.h"

namespace scenario {
namespace {

// What differs between the worlds' runs: the store that opens the world at
// an extension level, the names of the world's copies and where its
// hunterman stands.
struct WorldRow {
  const char* name;
  const char* store;  // the world's keys, without the extension level
  const char* levelKey;
  const char* powerKey;
  const char* player;  // the player controller
  const char* power;   // the game manager's wallet
  const char* tribeHealth;
  const char* hunterman;     // his object
  const char* huntermanCom;  // his component
  const char* inRange;       // a place in his fire
  const char* besideHim;     // a place a bite's run away
};

const WorldRow kWorlds[] = {
    {"Lion", R"("PowerAmount": 10)", "ExtendShrineLevel", "PowerAmount", "/Player#PlayerController",
     "/GameManager#GameManager.powerAmount", "/Tribesman/Ragdoll/Pelvis/Sensor#TribeSensor.health",
     "/Huntermans/Hunterman0", "#Hunterman", "[-70, 0, -44]", "[-74, 0, -32]"},
    {"Croc",
     R"("LevelNumber": 2, "CrocLevelIsUnlocked": 1, "PowerAmountCroc": 10, "MeatCountZebraCroc": 0,
        "MotherTutCroc": 1)",
     "ExtendShrineLevelCroc", "PowerAmountCroc", "/Player#PlayerControllerCroc",
     "/GameManager#GameManagerCroc.powerAmount",
     "/Tribesman/Ragdoll/Pelvis/Sensor#TribeSensorCroc.health", "/CrocHuntermans/HuntermanCroc0",
     "#HuntermanCroc", "[-66, 0, -26]", "[-74, 0, -16]"},
};

void PrintTo(const WorldRow& w, std::ostream* os) { *os << w.name; }

// Joins the pieces of a script (appending sidesteps a false restrict warning
// of the compiler on chains of string additions).
std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

class TribesScenario : public ScriptedRuns, public ::testing::WithParamInterface<WorldRow> {
 protected:
  TribesScenario() : ScriptedRuns("tribes-") {}
  std::string Store(int level) const {
    return Cat({R"("store": {)", GetParam().store, R"(, ")", GetParam().levelKey, R"(": )",
                std::to_string(level), "}"});
  }
  static std::string Q(std::string_view s) { return Cat({"\"", s, "\""}); }
};

TEST_P(TribesScenario, AtLevelTwoThePlayerKillsTheTribesmenAndGainsTheirPower) {
  const WorldRow& w = GetParam();
  // The group comes from the east zone 3 s in; the player, put beside it,
  // turns on the nearest tribesman and strikes until the group is down.
  RunResult r = Run(Cat({"{", Store(2), R"(,
    "steps": [
      {"at": 1.0, "teleport": {"path": "/Player", "position": [50, 0, -10]}},
      {"at": 6.0, "teleport": {"path": "/Player", "near": "tag:Tribe", "distance": 8}},
      {"at": 6.1, "seek": "tag:Tribe", "stop": 3.0},
      {"at": 11.0, "quit": true}
    ],
    "watch": [)",
                         Q(w.power), R"(, "/Tribes#TribesManager.howMany", )", Q(w.tribeHealth),
                         ", ", Q(Cat({w.player, ".healthAmount"})), R"(],
    "sample": 0.5
  })"}));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.dump.is_object()) << r.output;
  const auto& d = r.dump;
  const auto& watch = d["watch"];
  const int group = watch["/Tribes#TribesManager.howMany"].get<int>();
  ASSERT_GE(group, 1);
  ASSERT_LE(group, 2);
  // No tribesman before the manager's first look, then the group.
  EXPECT_TRUE(At(d, 2.0)[w.tribeHealth].is_null());
  EXPECT_FLOAT_EQ(At(d, 5.0)[w.tribeHealth].get<float>(), 1.f);
  // Two strikes of 50 against 100 health: dead, its tag gone, 25 power a
  // second later for each, written to the store.
  EXPECT_LE(watch[w.tribeHealth].get<float>(), 0.05f);
  const int killed = group - d["objects"].value("Tribe", 0);
  EXPECT_GE(killed, 1);
  EXPECT_EQ(watch[w.power], 10 + 25 * killed);
  EXPECT_EQ(Stored(d, w.powerKey), 10.f + 25.f * killed);
  EXPECT_GT(watch[Cat({w.player, ".healthAmount"})].get<float>(), 0.5f);
}

TEST_P(TribesScenario, AtLevelOneAHuntermanShootsAPlayerStandingInHisRange) {
  const WorldRow& w = GetParam();
  const std::string shooting = Cat({w.hunterman, w.huntermanCom, ".shooting"});
  const std::string aimLine = Cat({w.hunterman, "/AimLine"});
  const std::string health = Cat({w.player, ".healthAmount"});
  RunResult r = Run(Cat({"{", Store(1), R"(,
    "steps": [
      {"at": 1.0, "teleport": {"path": "/Player", "position": )",
                         w.inRange, R"(}},
      {"at": 3.2, "quit": true}
    ],
    "watch": [)",
                         Q(health), ", ", Q(shooting), ", ", Q(aimLine), R"(],
    "sample": 0.25
  })"}));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto& d = r.dump;
  // Aiming, his line showing, before the first bullet lands.
  EXPECT_TRUE(At(d, 1.5)[shooting].get<bool>());
  EXPECT_TRUE(At(d, 1.5)[aimLine]["active"].get<bool>());
  EXPECT_FLOAT_EQ(At(d, 1.5)[health].get<float>(), 1.f);
  // Then hit after hit, 20 of the player's 120 each.
  const float left = d["watch"][health].get<float>();
  EXPECT_LT(left, 1.f - 1.5f * 20.f / 120.f);
  const float hits = (1.f - left) * 6.f;
  EXPECT_NEAR(hits, std::round(hits), 1e-3f);
}

TEST_P(TribesScenario, ABiteKillsAHuntermanForHisPowerAndHisBodySinks) {
  const WorldRow& w = GetParam();
  const std::string dead = Cat({w.hunterman, w.huntermanCom, ".huntermanIsDead"});
  const std::string range = Cat({w.hunterman, "/ShootingRange"});
  RunResult r = Run(Cat({"{", Store(1), R"(,
    "steps": [
      {"at": 1.0, "teleport": {"path": "/Player", "position": )",
                         w.besideHim, R"(}},
      {"at": 1.1, "seek": "tag:PreySensor", "stop": 0.5},
      {"at": 3.0, "joystick": null},
      {"at": 8.0, "quit": true}
    ],
    "watch": [)",
                         Q(w.power), ", ", Q(w.hunterman), ", ", Q(dead), ", ", Q(range), R"(],
    "sample": 0.5
  })"}));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto& d = r.dump;
  const auto& watch = d["watch"];
  EXPECT_TRUE(watch[dead].get<bool>());
  EXPECT_FALSE(watch[range]["active"].get<bool>());
  EXPECT_EQ(watch[w.power], 35);
  EXPECT_EQ(Stored(d, w.powerKey), 35.f);
  // Sinking after 3 s.
  const float stood = At(d, 1.0)[w.hunterman]["position"][1].get<float>();
  EXPECT_LT(watch[w.hunterman]["position"][1].get<float>(), stood - 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Worlds, TribesScenario, ::testing::ValuesIn(kWorlds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenario
