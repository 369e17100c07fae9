// The game's own player, from a handful of saved stores: it plays through the
// joystick and the buttons and its milestones show how far it got and when.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/app/autoplay/autoplay_runs.h"

namespace scenario {
namespace {

// Switch on once the shrine offers the map extension in the lion world.
constexpr bool kExtensionOfferBuilt = true;

using nlohmann::json;

// The longest stretch of game time the recorded joystick rested (centred or
// released): the player never stands about for long.
double LongestRest(const json& recording) {
  double longest = 0, restingSince = -1;
  for (const auto& s : recording["steps"]) {
    double at = s["at"].get<double>();
    if (s.contains("quit") || s.contains("joystick")) {
      bool rests = s.contains("joystick") && (s["joystick"].is_null() ||
                                              (s["joystick"][0] == 0.0 && s["joystick"][1] == 0.0));
      if (restingSince >= 0 && !rests) {
        longest = std::max(longest, at - restingSince);
        restingSince = -1;
      } else if (restingSince < 0 && rests) {
        restingSince = at;
      }
    }
  }
  return longest;
}

TEST_F(AutoplayRuns, FromAFirstLaunchItBuysTheFirstStationAndExtendsTheMap) {
  // Measured: the first kill at 2 s of game time, the first delivery at 11 s,
  // the upgrade stone (shown at the tutorial's fourth step) at 85 s and the
  // shrine (shown at its last) at 175 s; the bounds leave room over that.
  RunResult r = Game("--autoplay --seconds 600 --record " + Path("rec.json"), "data", "dump.json");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json& m = r.dump["milestones"];
  ASSERT_TRUE(m["upgrade stone bought"].is_number()) << m;
  EXPECT_LT(m["upgrade stone bought"].get<double>(), 240.0) << m;
  ASSERT_TRUE(m["first kill"].is_number()) << m;
  EXPECT_LT(m["first kill"].get<double>(), 60.0) << m;
  ASSERT_TRUE(m["first delivery"].is_number()) << m;
  EXPECT_LT(m["first delivery"].get<double>(), 120.0) << m;
  ASSERT_TRUE(m["shrine bought"].is_number()) << m;
  EXPECT_LT(m["shrine bought"].get<double>(), 300.0) << m;
  if (kExtensionOfferBuilt) {
    ASSERT_TRUE(m["extension level 1"].is_number()) << m;
    EXPECT_LT(m["extension level 1"].get<double>(), 600.0) << m;
  } else {
    EXPECT_THAT(r.dump["log"].dump(), testing::HasSubstr("extension level 1 skipped"));
  }
  EXPECT_EQ(r.dump["store"]["StoneUnlocked"]["value"], 1);
  EXPECT_EQ(m["crocodile world bought"], nullptr);
  const json rec = ReadJson(dir / "rec.json");
  EXPECT_LT(LongestRest(rec), 15.0);
  for (const char* k : {"p50", "p90", "p99", "max"}) EXPECT_GT(r.dump["frameMs"][k], 0.0) << k;
}

struct StoreCase {
  const char* name;
  std::string script;
  const char* seconds;
  std::function<void(const RunResult&)> check;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

class AutoplayFromStores : public AutoplayRuns, public ::testing::WithParamInterface<StoreCase> {};

double At(const RunResult& r, const char* milestone) {
  const json& v = r.dump["milestones"][milestone];
  EXPECT_TRUE(v.is_number()) << milestone << ": " << r.dump["milestones"];
  return v.is_number() ? v.get<double>() : 1e9;
}

std::string LionHits() {
  // Eleven hits of 10 from 3 s on: the eleventh brings the lion down.
  std::string steps;
  for (int i = 0; i < 11; ++i) {
    steps += R"({"at": )" + std::to_string(3.0 + 0.1 * i) +
             R"(, "call": "/Player#PlayerController.PlayerLoseHealth", "arg": 10},)";
  }
  return steps;
}

// A crocodile-world store past its lesson (a deer stock of 5), with the
// stations and the first extension bought.
constexpr const char* kCrocStations =
    R"("LevelNumber": 2, "CrocLevelIsUnlocked": 1, "MeatCountZebraCroc": 5,
       "StoneUnlockedCroc": 1, "StoneAmountCroc": 50, "ShrineUnlockedCroc": 1,
       "ShrineAmountCroc": 50, "BreedUnlockedCroc": 1, "BreedAmountCroc": 50,
       "ExtendShrineLevelCroc": 1)";

const StoreCase kStores[] = {
    // Counters at the ends of the int range (an edited or damaged store):
    // nothing overflows (the Asan build stops at the first that does) and
    // the roster is held to what a game reaches, not built 10,000 strong.
    {"CountersAtTheIntLimits",
     R"({"store": {"PowerAmount": -2147483648, "MeatCountZebra": 2147483647,
                   "MeatCountOstrich": -2147483648, "Stats.lion.PowerEarned": 2147483647,
                   "Stats.lion.MeatDelivered": 2147483647, "DamageParticleMinIdex": 2147483647,
                   "ChildCount": 10000, "ChildIndex": 10000, "GrownChildCount": 10000,
                   "FirstChildEatenCount": -2147483648}})",
     "20",
     [](const RunResult& r) {
       const json& store = r.dump["store"];
       // 16 cubs and 64 grown children; cubs fed in the run grow up.
       const int cubs = store["ChildCount"]["value"], grown = store["GrownChildCount"]["value"];
       EXPECT_LE(cubs, 16);
       EXPECT_EQ(cubs + grown, 16 + 64);
       EXPECT_GE(store["FirstChildEatenCount"]["value"], 0);
       EXPECT_EQ(store["Stats.lion.PowerEarned"]["value"], 2147483647);
       EXPECT_LT(r.dump["objects"].value("GrownChild", 0), 100) << r.dump["objects"];
     }},
    {"RichWallet", R"({"store": {"PowerAmount": 1000}})", "200",
     [](const RunResult& r) {
       // The stations in the playbook's order, then a cub bred.
       double stone = At(r, "upgrade stone bought"), shrine = At(r, "shrine bought"),
              breed = At(r, "breed place bought");
       EXPECT_LT(stone, shrine);
       EXPECT_LT(shrine, breed);
       EXPECT_LT(breed, At(r, "first cub"));
       EXPECT_LT(At(r, "first cub"), 120.0);
     }},
    {"DeadPlayer",
     std::string(R"({"store": {"PowerAmount": 300}, "steps": [)") + LionHits() +
         R"({"at": 4, "joystick": null}],
         "watch": ["/Player#PlayerController.healthAmount", "/GameManager#GameManager.gameIsRunning"],
         "sample": 1})",
     "300",
     [](const RunResult& r) {
       EXPECT_THAT(r.dump["log"].dump(), testing::HasSubstr("autoplay: the player is down"));
       // Brought back: running again at full health some time after the fall
       // (a later fight may bring it down again before the run ends).
       bool back = false;
       for (const json& s : r.dump["samples"]) {
         const json& v = s["values"];
         back |= s["time"].get<double>() > 10.0 &&
                 v["/GameManager#GameManager.gameIsRunning"] == true &&
                 v["/Player#PlayerController.healthAmount"].get<float>() == 1.f;
       }
       EXPECT_TRUE(back);
       // Back on its feet it plays on: a kill and a purchase after the fall.
       EXPECT_GT(At(r, "first kill"), 4.0);
       EXPECT_GT(At(r, "shrine bought"), 4.0);
     }},
    {"EverythingBought",
     R"({"store": {"PowerAmount": 0, "StoneUnlocked": 1, "BreedUnlocked": 1, "PondUnlocked": 1,
                   "ShrineUnlocked": 1, "DangerFighterUnlocked": 1, "ExtendShrineLevel": 3,
                   "CrocLevelIsUnlocked": 1, "StoneAmount": 50, "BreedAmount": 50,
                   "PondAmount": 100, "ShrineAmount": 50, "DangerFighterAmount": 150}})",
     "120",
     [](const RunResult& r) {
       for (const char* done :
            {"upgrade stone bought", "pond bought", "extension level 3", "crocodile world bought"})
         EXPECT_EQ(r.dump["milestones"][done], "before") << done;
       // Only cubs are left to buy: it hunts and earns, and spends on nothing
       // else.
       At(r, "first delivery");
       const json& store = r.dump["store"];
       const int earned = store["Stats.lion.PowerEarned"]["value"].get<int>();
       EXPECT_GT(earned, 0);
       EXPECT_LE(store["Stats.lion.PowerSpent"]["value"].get<int>(), earned);
     }},
    {"CrocodileWorld",
     R"({"store": {"LevelNumber": 2, "CrocLevelIsUnlocked": 1, "PowerAmountCroc": 20},
         "watch": ["/Player#PlayerControllerCroc.swimming"], "sample": 1})",
     "90",
     [](const RunResult& r) {
       // Measured: the first deer at 3 s, the first delivery at 11 s and the
       // upgrade stone at 27 s; the bounds leave several times that.
       EXPECT_EQ(r.dump["scene"], 2);
       EXPECT_LT(At(r, "croc: first kill"), 30.0);
       EXPECT_LT(At(r, "croc: first delivery"), 60.0);
       EXPECT_LT(At(r, "croc: upgrade stone bought"), 90.0);
       EXPECT_EQ(r.dump["store"]["StoneUnlockedCroc"]["value"], 1);
       // The lion world's table is not this run's.
       EXPECT_FALSE(r.dump["milestones"].contains("first kill")) << r.dump["milestones"];
       // Its stamina falls at every step on land: it has been in the water.
       bool swam = false;
       for (const auto& s : r.dump["samples"])
         swam = swam || s["values"]["/Player#PlayerControllerCroc.swimming"] == true;
       EXPECT_TRUE(swam);
     }},
    {"CrocodileFamily",
     std::string(R"({"store": {"MotherTutCroc": 1, "PowerAmountCroc": 300, )") + kCrocStations +
         "}}",
     "60",
     [](const RunResult& r) {
       // The mate is shown (introduced before): it breeds at once and an egg is laid.
       EXPECT_THAT(r.dump["log"].dump(), testing::HasSubstr("(StartBreedingProcess)"));
       EXPECT_LT(At(r, "croc: first egg"), 40.0);
     }},
    {"CrocodileMateHidden",
     std::string(R"({"store": {"MotherTutCroc": 0, "PowerAmountCroc": 800, )") + kCrocStations +
         "}}",
     "60",
     [](const RunResult& r) {
       // With the mate not shown, breeding would walk the crocodile to a
       // meeting she never comes to: it is skipped and the map extended.
       EXPECT_THAT(r.dump["log"].dump(),
                   testing::Not(testing::HasSubstr("(StartBreedingProcess)")));
       EXPECT_EQ(r.dump["milestones"]["croc: first egg"], nullptr);
       EXPECT_LT(At(r, "croc: extension level 2"), 30.0);
     }},
    {"SwitchingWorlds",
     R"({"store": {"CrocLevelIsUnlocked": 1, "PowerAmount": 30},
         "steps": [{"at": 20, "call": "/GameManager#GameManager.ChooseLevel", "arg": 2}]})",
     "80",
     [](const RunResult& r) {
       // One run, both worlds: each world's milestones happen in it, in turn.
       EXPECT_EQ(r.dump["scene"], 2);
       EXPECT_LT(At(r, "upgrade stone bought"), 20.0);
       EXPECT_GT(At(r, "croc: first kill"), 20.0);
       EXPECT_GT(At(r, "croc: upgrade stone bought"), 20.0);
       EXPECT_EQ(r.dump["store"]["StoneUnlockedCroc"]["value"], 1);
     }},
    {"RestartWhenThePanelShows",
     std::string(R"({"store": {"PowerAmount": 0, "StoneUnlocked": 1, "StoneAmount": 50},
         "ads": {"fill": false},
         "steps": [)") +
         LionHits() + R"(
                   {"at": 5.0, "set": {"path": "/Player#PlayerController.healthAmount", "value": 0.5}}],
         "watch": ["/GameManager#GameManager.gameIsRunning"]})",
     "30",
     [](const RunResult& r) {
       // No video to revive with, and a health that does not read as dead:
       // the restart panel shows all the same, and it is pressed.
       EXPECT_THAT(r.dump["log"].dump(), testing::HasSubstr("(ResetTheGameInPanel)"));
       EXPECT_EQ(r.dump["watch"]["/GameManager#GameManager.gameIsRunning"], true);
     }},
    {"ABoughtShrineIsNotWaitedFor",
     R"({"store": {"PowerAmount": 0, "StoneUnlocked": 1, "StoneAmount": 50, "ShrineUnlocked": 1,
                   "ShrineAmount": 50, "ArrowTargetIndex": 10}})",
     "8",
     [](const RunResult& r) {
       // The next purchase in order, not the station already bought.
       EXPECT_EQ(r.dump["waitingFor"]["name"], "extension level 1") << r.dump["waitingFor"];
     }},
    {"SavingUp", R"({"store": {"PowerAmount": 0, "StoneUnlocked": 1, "StoneAmount": 50}})", "8",
     [](const RunResult& r) {
       // Penniless with the stone bought: the shrine is next, saved up for by hunting.
       EXPECT_EQ(r.dump["waitingFor"]["name"], "shrine") << r.dump["waitingFor"];
       EXPECT_LT(r.dump["waitingFor"]["since"].get<double>(), 1.0);
       EXPECT_EQ(r.dump["milestones"]["shrine bought"], nullptr);
     }},
};

TEST_P(AutoplayFromStores, PlaysOnFromWhereTheStoreLeftIt) {
  const StoreCase& c = GetParam();
  RunResult r = Game(std::string("--autoplay --seconds ") + c.seconds + " --script " +
                         Script("script.json", c.script),
                     "data", "dump.json");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.dump.contains("milestones")) << r.output;
  c.check(r);
}

INSTANTIATE_TEST_SUITE_P(Stores, AutoplayFromStores, ::testing::ValuesIn(kStores),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenario
