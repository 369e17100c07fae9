// What a returning player finds: a table of saved stores, each opened by a
// launch, with what the launch must have kept and shown; and a kill right
// after each kind of purchase, after which the store holds the whole
// purchase (wallet, level and flag together), never a part of it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/scenarios/foundation/run_game.h"

namespace scenario {
namespace {

using nlohmann::json;

constexpr const char* kManager = "/GameManager#GameManager";
constexpr const char* kLion = "/Player#PlayerController";
constexpr const char* kSensor = "/Player/PlayerSecondSensor#PlayerSecondSensor";

// Keys a played lion world has, as a returning player's store holds them.
json Played(json more) {
  json s = {{"LevelNumber", 1},
            {"PowerAmount", 2125},
            {"StoneAmount", 0},
            {"BreedAmount", 0},
            {"PondAmount", 0},
            {"ShrineAmount", 0},
            {"DangerFighterAmount", 0},
            {"ExtendShrineLevel", 0},
            {"ChildLevelCost", 1},
            {"ChildCount", 0},
            {"ChildIndex", 0},
            {"FirstChildEatenCount", 0},
            {"GrownChildCount", 0},
            {"CrocLevelIsUnlocked", 0},
            {"Health", 1.0},
            {"MaxHealth", 120.0},
            {"SpeedLevel", 1},
            {"PlayerDamage", 50},
            {"DamageParticleMinIdex", 0},
            {"PlayerScale", 1.0},
            {"MeatCountZebra", 9},
            {"MeatCountOstrich", 0},
            {"MeatCountBuffalo", 0},
            {"CapacityLevel", 1},
            {"StrengthLevel", 1},
            {"StoneUnlocked", 1},
            {"ArrowTargetIndex", 4}};
  for (auto it = more.begin(); it != more.end(); ++it) s[it.key()] = it.value();
  for (auto it = more.begin(); it != more.end(); ++it)
    if (it.value().is_null()) s.erase(it.key());
  return s;
}

class Relaunch : public ScriptedRuns {
 protected:
  Relaunch() : ScriptedRuns("relaunch-") {}
  // A launch of the data folder as it stands, watching `watch` for a second.
  RunResult Launch(const json& watch) {
    json script = {{"steps", json::array({{{"at", 1.0}, {"quit", true}}})}, {"watch", watch}};
    return Run(script.dump());
  }
};

struct Expect {
  // A key of the store ("key:NAME"), the length of a watched list
  // ("count:PATH") or a watched path (an object's: the fields given).
  std::string path;
  json value;
};

bool Prefixed(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
std::string Watched(const std::string& path) {
  if (Prefixed(path, "count:")) return path.substr(6);
  return path;
}

struct RelaunchCase {
  const char* name;
  json store;
  std::vector<Expect> expect;
};
void PrintTo(const RelaunchCase& c, std::ostream* os) { *os << c.name; }

class RelaunchTable : public Relaunch, public ::testing::WithParamInterface<RelaunchCase> {};

TEST_P(RelaunchTable, ALaunchKeepsWhatTheStoreHeldAndShowsIt) {
  const RelaunchCase& c = GetParam();
  json watch = json::array();
  for (const Expect& e : c.expect)
    if (!Prefixed(e.path, "key:")) watch.push_back(Watched(e.path));
  // The store is written before the first scene loads: this run is the relaunch.
  json script = {{"store", c.store},
                 {"steps", json::array({{{"at", 1.0}, {"quit", true}}})},
                 {"watch", watch}};
  RunResult r = Run(script.dump());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // A second launch: what the first wrote back is loaded as it was.
  RunResult again = Launch(watch);
  ASSERT_EQ(again.exitCode, 0) << again.output;
  for (const RunResult* run : {&r, &again}) {
    for (const Expect& e : c.expect) {
      json got = Prefixed(e.path, "key:") ? run->dump["store"][e.path.substr(4)]["value"]
                                          : run->dump["watch"][Watched(e.path)];
      if (Prefixed(e.path, "count:")) got = got.is_array() ? got.size() : 0;
      if (e.value.is_object()) {
        for (auto it = e.value.begin(); it != e.value.end(); ++it)
          EXPECT_EQ(got[it.key()], it.value()) << e.path << "." << it.key();
      } else if (e.value.is_number_float()) {
        ASSERT_TRUE(got.is_number()) << e.path << " in " << run->dump["watch"].dump();
        EXPECT_NEAR(got.get<double>(), e.value.get<double>(), 1e-3) << e.path;
      } else {
        EXPECT_EQ(got, e.value) << e.path;
      }
    }
  }
}

const std::string kPower = std::string(kManager) + ".powerAmount";
const std::string kChildren = std::string(kManager) + ".childControllers";

INSTANTIATE_TEST_SUITE_P(
    Table, RelaunchTable,
    ::testing::Values(
        // A resumed lesson once set the wallet to its own starting stock.
        RelaunchCase{"AtTheMateLessonTheWalletStays",
                     Played({{"ArrowTargetIndex", 5}}),
                     {{kPower, 2125},
                      {"key:PowerAmount", 2125},
                      {std::string(kSensor) + ".meatCountZebra", 9}}},
        RelaunchCase{"AtTheLakeLessonTheWalletStays",
                     Played({{"ArrowTargetIndex", 2}, {"StoneUnlocked", nullptr}}),
                     {{kPower, 2125}, {"key:MeatCountZebra", 9}}},
        // The roster once waited for the arrow's step 7.
        RelaunchCase{"ACubBeforeStepSevenIsThere",
                     Played({{"ArrowTargetIndex", 6},
                             {"BreedUnlocked", 1},
                             {"ChildLevelCost", 2},
                             {"ChildCount", 1},
                             {"ChildIndex", 1}}),
                     {{std::string(kManager) + ".childCount", 1},
                      {"count:" + kChildren, 1},
                      {"key:ChildCount", 1}}},
        // From step 6 she sleeps by the breed place (once 33.7 m off, half
        // sunk in a locked area).
        RelaunchCase{"TheMateSleepsBesideTheBreedPlace",
                     Played({{"ArrowTargetIndex", 6}, {"BreedUnlocked", 1}}),
                     {{"/Mother", json{{"active", true}, {"position", {24.0, 0.0, -8.0}}}}}},
        // Closed while dead: as Restart leaves it, the penalty once.
        RelaunchCase{"ClosedWhileDeadComesBackAsRestartLeavesIt",
                     Played({{"Health", 0.04}, {"PowerAmount", 250}}),
                     {{std::string(kLion) + ".healthAmount", 1.0},
                      {"key:Health", 1.0},
                      {"key:PowerAmount", 150},
                      {std::string(kManager) + ".gameIsRunning", true}}},
        RelaunchCase{"ANegativeHealthIsNoLionToPlay",
                     Played({{"Health", -0.5}, {"PowerAmount", 80}}),
                     {{"key:Health", 1.0}, {"key:PowerAmount", 80}}},
        // A store with health but no scale once loaded a lion of size 0.
        RelaunchCase{
            "AMissingScaleIsTheFirstScale",
            Played({{"PlayerScale", nullptr}, {"SpeedLevel", nullptr}}),
            {{std::string(kLion) + ".playerScale", 1.0}, {std::string(kLion) + ".speedLevel", 1}}},
        // The arrow once switched a bought shrine's pay station on again.
        RelaunchCase{"ABoughtShrineShowsNoPayStation",
                     Played({{"ArrowTargetIndex", 10},
                             {"ShrineUnlocked", 1},
                             {"ShrineAmount", 50},
                             {"ExtendShrineLevel", 1}}),
                     {{"/Shrine/ShrineUnlockZone", json{{"active", false}}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- a kill right after each purchase -------------------------------------------------

struct KillCase {
  const char* name;
  json store;
  json steps;  // the purchase; the kill follows in the same frame
  // The store after the kill, as the next launch reads it.
  std::vector<std::pair<const char*, json>> expect;
};
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class KillAfterPurchase : public Relaunch, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillAfterPurchase, TheStoreHoldsTheWholePurchase) {
  const KillCase& c = GetParam();
  json steps = c.steps;
  steps.push_back({{"at", steps.back()["at"]}, {"kill", "KILL"}});
  json script = {{"store", c.store}, {"steps", steps}};
  RunResult killed = Run(script.dump());
  ASSERT_NE(killed.exitCode, 0) << "the kill ends it";
  RunResult again = Launch(json::array());
  ASSERT_EQ(again.exitCode, 0) << again.output;
  for (const auto& [key, value] : c.expect) {
    const json& got = again.dump["store"][key]["value"];
    if (value.is_number_float()) {
      ASSERT_TRUE(got.is_number()) << key;
      EXPECT_NEAR(got.get<double>(), value.get<double>(), 1e-3) << key;
    } else {
      EXPECT_EQ(got, value) << key;
    }
  }
}

json Call(double at, const std::string& op, json arg = nullptr) {
  json step = {{"at", at}, {"call", op}};
  if (!arg.is_null()) step["arg"] = arg;
  return json::array({step});
}

const std::string kSensorOp = std::string(kSensor) + ".";
const std::string kManagerOp = std::string(kManager) + ".";

INSTANTIATE_TEST_SUITE_P(
    Table, KillAfterPurchase,
    ::testing::Values(
        KillCase{"StrengthForPower",
                 Played({{"PowerAmount", 500}}),
                 Call(1.0, kSensorOp + "CheckPowerForUpgradeInStrength", 100),
                 {{"PowerAmount", 400},
                  {"StrengthLevel", 2},
                  {"MaxHealth", 240.0},
                  // The pause menu's statistics are saved with the wallet.
                  {"Stats.lion.PowerSpent", 100}}},
        KillCase{"PowerEarnedWithTheWallet",
                 Played({{"PowerAmount", 500}}),
                 Call(1.0, kManagerOp + "PlayerRecivePower", 25),
                 {{"PowerAmount", 525}, {"Stats.lion.PowerEarned", 25}}},
        KillCase{"StrengthForAVideo",
                 Played({}),
                 Call(1.0, kSensorOp + "UpgradeStrengthWithReward"),
                 {{"StrengthLevel", 2}, {"MaxHealth", 240.0}, {"PlayerDamage", 100}}},
        KillCase{"SpeedForMeat",
                 Played({{"MeatCountZebra", 20}}),
                 Call(1.0, kSensorOp + "CheckMeatForUpgradeInSpeedLvl1"),
                 {{"MeatCountZebra", 15}, {"SpeedLevel", 2}}},
        KillCase{"CapacityForMeat",
                 Played({{"MeatCountZebra", 20}}),
                 Call(1.0, kSensorOp + "CheckMeatForUpgradeInCapacityLvl1"),
                 {{"MeatCountZebra", 15}, {"CapacityLevel", 2}}},
        KillCase{"SpeedForAVideo",
                 Played({}),
                 Call(1.0, kSensorOp + "UpgradeSpeedWithReward"),
                 {{"SpeedLevel", 2}}},
        KillCase{"CapacityForAVideo",
                 Played({}),
                 Call(1.0, kSensorOp + "UpgradeCapacityWithReward"),
                 {{"CapacityLevel", 2}}},
        KillCase{"ExtensionForPower",
                 Played({{"PowerAmount", 1000}, {"ShrineUnlocked", 1}, {"ArrowTargetIndex", 10}}),
                 Call(1.0, kManagerOp + "ExtendMap"),
                 {{"ExtendShrineLevel", 1}, {"PowerAmount", 1000 - 150}}},
        KillCase{"ExtensionForAVideo",
                 Played({{"ShrineUnlocked", 1}, {"ArrowTargetIndex", 10}}),
                 Call(1.0, kManagerOp + "ExtendWithReward"),
                 {{"ExtendShrineLevel", 1}, {"PowerAmount", 2125}}},
        KillCase{"CrocodileWorldForPower",
                 Played({{"PowerAmount", 1500}, {"ExtendShrineLevel", 2}}),
                 Call(1.0, kManagerOp + "UnlockCrocLevel"),
                 {{"CrocLevelIsUnlocked", 1}, {"PowerAmount", 300}}},
        KillCase{"CrocodileWorldForAVideo",
                 Played({{"ExtendShrineLevel", 2}}),
                 Call(1.0, kManagerOp + "UnlockCrocLevelWithReward"),
                 {{"CrocLevelIsUnlocked", 1}, {"PowerAmount", 2125}}},
        KillCase{
            "BreedingForPower",
            Played({{"PowerAmount", 100}, {"BreedUnlocked", 1}, {"ArrowTargetIndex", 6}}),
            Call(1.0, kManagerOp + "StartBreedingProcess"),
            // Killed on the breeding walk: the next launch has the cub.
            {{"ChildLevelCost", 2}, {"PowerAmount", 50}, {"ChildCount", 1}, {"BreedingOwed", 0}}},
        KillCase{"BreedingForAVideo",
                 Played({{"BreedUnlocked", 1}, {"ArrowTargetIndex", 6}}),
                 Call(1.0, kManagerOp + "StartBreedingProcessWithReward"),
                 {{"ChildLevelCost", 2}, {"PowerAmount", 2125}, {"ChildCount", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenario
