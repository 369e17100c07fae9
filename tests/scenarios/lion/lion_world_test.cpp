// Whole runs of the lion world through the automation interface.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "run_game.h"

namespace scenario {
namespace {

// Runs made within one test share their saved store, which the restart tests below depend on: the
// second Run finds what the first one saved.
class LionWorldScenario : public ScriptedRuns {
 protected:
  LionWorldScenario() : ScriptedRuns("lion-") {}
  // Index 0 is x, 1 is height and 2 is z. The entry must be that of a watched object such as
  // "/Player"; a watched field such as "/Player#PlayerController.inAir" holds a bare value without
  // a position.
  static double At(const nlohmann::json& v, int i) { return v["position"][i].get<double>(); }
};

// The pair dx, dz must have length 1, because the test uses it in a dot product as a cosine. Yaw
// is in degrees, 0 along +z and growing towards +x, so a push to the right ends at 90 and one to
// the left at 270.
struct PushCase {
  const char* name;
  double x, y;    // stick
  double dx, dz;  // expected direction of travel (camera looks along +z)
  double yaw;     // expected facing at the end
};

// The base fixture is already a GoogleTest test class, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class LionPushScenario : public LionWorldScenario,
                         public ::testing::WithParamInterface<PushCase> {};

TEST_P(LionPushScenario, TheLionGoesWhereTheStickPointsStaysOnTheGroundAndIsFollowed) {
  const PushCase& c = GetParam();
  // The stick is held for three seconds and then let go for one, which gives the lion time to stop
  // and the gliding camera time to catch up before the final values are read.
  RunResult r =
      Run(R"({"steps": [{"at": 0.5, "joystick": [)" + std::to_string(c.x) + ", " +
          std::to_string(c.y) + R"(]}, {"at": 3.5, "joystick": null}, {"at": 4.5, "quit": true}],
      "watch": ["/Player", "/MainCamera", "/Player#PlayerController.inAir",
                "/Player#PlayerController.fittingEnabled", "/Player#PlayerController.currentSpeed"],
      "sample": 0.5})");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_EQ(r.dump["scene"], 1);
  const auto& samples = r.dump["samples"];
  ASSERT_GE(samples.size(), 8u);
  const auto& start = samples[0]["values"]["/Player"];
  const auto& end = r.dump["watch"]["/Player"];
  double mx = At(end, 0) - At(start, 0), mz = At(end, 2) - At(start, 2);
  double moved = std::hypot(mx, mz);
  EXPECT_GT(moved, 10.0) << "the lion barely moved";
  // The dot product divided by the distance is the cosine of the angle between the real and the
  // expected direction; 0.9 allows about 25 degrees. For the push to the right, a move of (12, 3)
  // has length 12.37 and gives 0.97. If the lion has not moved at all, 0 / 0 is not a number and
  // this check fails as well.
  EXPECT_GT((mx * c.dx + mz * c.dz) / moved, 0.9) << "moved " << mx << ", " << mz;
  double yaw = end["yaw"].get<double>();
  // The remainder folds the difference into -180 to 180, so a yaw of 359 against an expected 0 is
  // off by 1 degree and not by 359.
  double off = std::fabs(std::remainder(yaw - c.yaw, 360.0));
  EXPECT_LT(off, 8.0) << "facing " << yaw;
  for (const auto& s : samples) {
    EXPECT_FALSE(s["values"]["/Player#PlayerController.inAir"].get<bool>()) << s["time"];
    EXPECT_TRUE(s["values"]["/Player#PlayerController.fittingEnabled"].get<bool>());
  }
  // The camera keeps its offset from the lion (it glides, so allow slack).
  const auto& cam0 = samples[0]["values"]["/MainCamera"];
  const auto& cam = r.dump["watch"]["/MainCamera"];
  // Compares the camera's offset at the end with that of the first sample, along x and z; height
  // is left out.
  EXPECT_NEAR(At(cam, 0) - At(end, 0), At(cam0, 0) - At(start, 0), 1.0);
  EXPECT_NEAR(At(cam, 2) - At(end, 2), At(cam0, 2) - At(start, 2), 1.0);
  EXPECT_NEAR(r.dump["watch"]["/Player#PlayerController.currentSpeed"].get<double>(), 0.0, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Sticks, LionPushScenario,
                         ::testing::Values(PushCase{"Up", 0, 1, 0, 1, 0},
                                           PushCase{"Right", 1, 0, 1, 0, 90},
                                           PushCase{"Left", -1, 0, -1, 0, 270},
                                           PushCase{"UpRight", 0.7, 0.7, 0.7071, 0.7071, 45}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LionWorldScenario, ALionPutBelowTheGroundIsPutBackOnTheSurface) {
  // First where it stands, then the same spot far below the terrain.
  RunResult r = Run(
      R"({"steps": [{"at": 0.5, "teleport": {"path": "/Player", "position": [-38.5, -30, -12]}}],
                        "watch": ["/Player"], "sample": 1.0})");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto& samples = r.dump["samples"];
  ASSERT_FALSE(samples.empty());
  double y = At(r.dump["watch"]["/Player"], 1);
  // The range is wide because the test does not know the terrain's exact height here; it needs to
  // tell the surface from the depth of -30 the lion was put at.
  EXPECT_GT(y, -1.0);
  EXPECT_LT(y, 5.0);
  // It stays there: no fall resumes.
  EXPECT_NEAR(At(samples.back()["values"]["/Player"], 1), y, 0.1);
}

TEST_F(LionWorldScenario, PowerAndStationAmountsSurviveARestart) {
  // The changes are made first and both saves follow before the quit, so the store holds the final
  // amounts.
  RunResult first = Run(R"({"steps": [
      {"at": 0.2, "call": "/GameManager#GameManager.PlayerRecivePower", "arg": 40},
      {"at": 0.3, "call": "/GameManager#GameManager.UpdatePowerLossForStone"},
      {"at": 0.35, "call": "/GameManager#GameManager.UpdatePowerLossForStone"},
      {"at": 0.4, "call": "/GameManager#GameManager.UpdatePowerLossForStone"},
      {"at": 0.5, "call": "/GameManager#GameManager.SaveStoneAmount"},
      {"at": 0.5, "call": "/GameManager#GameManager.SavePower"},
      {"at": 0.6, "quit": true}]})");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  // A first launch starts with 50 power; 40 are received and three calls move one unit each into
  // the stone: 50 + 40 - 3 = 87.
  EXPECT_EQ(first.dump["store"]["PowerAmount"]["value"], 87);
  RunResult second = Run(R"({"steps": [{"at": 0.2, "quit": true}],
      "watch": ["/GameManager#GameManager.powerAmount", "/GameManager#GameManager.upgradeStoneAmount",
                "/Canvas/PowerPanel/PowerAmountText#Text.text",
                "/UpgradeStone/UpgradeStoneZone/UpgradeStoneAmountTextCanvas/UpgradeStoneAmountText#Text.text"]})");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const auto& w = second.dump["watch"];
  EXPECT_EQ(w["/GameManager#GameManager.powerAmount"], 87);
  EXPECT_EQ(w["/GameManager#GameManager.upgradeStoneAmount"], 3);
  EXPECT_EQ(w["/Canvas/PowerPanel/PowerAmountText#Text.text"], "87");
  EXPECT_EQ(w["/UpgradeStone/UpgradeStoneZone/UpgradeStoneAmountTextCanvas/"
              "UpgradeStoneAmountText#Text.text"],
            "3/50");
  // A later launch is not a first launch: no tutorial, and level_start reports level 0.
  bool started = false;
  // The flag is needed because the loop would also pass if no level_start event had been sent.
  for (const auto& e : second.dump["events"]) {
    if (e["name"] == "level_start") {
      started = true;
      EXPECT_EQ(e["params"]["level_number"], "lion_extend_level_0");
    }
  }
  EXPECT_TRUE(started);
}

TEST_F(LionWorldScenario, StandingOnTheUpgradeStoneBuysItAndARestartKeepsItBought) {
  RunResult first = Run(R"({"store": {"PowerAmount": 75},
      "steps": [{"at": 0.5, "seek": "name:UpgradeStoneZone", "stop": 0.5},
                {"at": 7.0, "joystick": null}, {"at": 7.5, "quit": true}],
      "watch": ["/UpgradeStone/UpgradePanelZone", "/Canvas/UpgradePanel"]})");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const auto& st = first.dump["store"];
  EXPECT_EQ(st["StoneUnlocked"]["value"], 1);
  EXPECT_EQ(st["StoneAmount"]["value"], 50);
  // The stone costs 50, so 75 - 50 leaves 25. The lion stays long enough to pay, since power is
  // handed over unit by unit.
  EXPECT_EQ(st["PowerAmount"]["value"], 25);
  EXPECT_EQ(first.dump["watch"]["/UpgradeStone/UpgradePanelZone"]["active"], true);
  EXPECT_EQ(first.dump["watch"]["/Canvas/UpgradePanel"]["active"], true)
      << "the lion stands in the upgrade panel's zone";
  int appears = 0, stings = 0;
  for (const auto& line : first.dump["log"]) {
    // Each comparison adds 1 for a line that matches in full. The exact count of one catches both
    // a missing sound and one that is played again.
    appears += line.get<std::string>() == "cue Appear 1.00";
    stings += line.get<std::string>() == "sting StationBought";
  }
  EXPECT_EQ(appears, 1);
  EXPECT_EQ(stings, 1);

  // Relaunched, the stone is bought at once, without its sound, and takes no power.
  RunResult second = Run(R"({"steps": [{"at": 0.5, "seek": "name:UpgradeStone", "stop": 0.5},
                {"at": 5.0, "quit": true}],
      "watch": ["/UpgradeStone/UpgradeStoneZone", "/UpgradeStone/UpgradePanelZone",
                "/UpgradeStone#ModelRenderer.material", "/GameManager#GameManager.powerAmount"]})");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const auto& w = second.dump["watch"];
  EXPECT_EQ(w["/UpgradeStone/UpgradeStoneZone"]["active"], false);
  EXPECT_EQ(w["/UpgradeStone/UpgradePanelZone"]["active"], true);
  EXPECT_EQ(w["/UpgradeStone#ModelRenderer.material"], "ShrineGlow");
  // The lion walks to the stone again in this run, so an unchanged 25 shows that a bought stone
  // charges nothing.
  EXPECT_EQ(w["/GameManager#GameManager.powerAmount"], 25);
  EXPECT_EQ(second.dump["store"]["StoneUnlocked"]["value"], 1);
  for (const auto& line : second.dump["log"]) {
    EXPECT_NE(line.get<std::string>(), "cue Appear 1.00");
    EXPECT_NE(line.get<std::string>(), "sting StationBought");
  }
}

// The level comes straight from the store and the script quits after 0.3 seconds without buying
// anything, so what is open was opened by loading.
TEST_F(LionWorldScenario, SavedExtensionLevelOpensTheWorldAtLoad) {
  RunResult r = Run(R"({"store": {"PowerAmount": 300, "ExtendShrineLevel": 2},
      "steps": [{"at": 0.3, "quit": true}],
      "watch": ["/Ostriches", "/Buffalos", "/LockedWest", "/LockedEast", "/LockedNorth",
                "/Shrine/ShrineWithNewMat", "/DangerFighterPost", "/Pond"]})");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto& w = r.dump["watch"];
  for (const char* open :
       {"/Ostriches", "/Buffalos", "/Shrine/ShrineWithNewMat", "/DangerFighterPost", "/Pond"}) {
    EXPECT_TRUE(w[open]["active"].get<bool>()) << open;
  }
  EXPECT_FALSE(w["/LockedWest"]["active"].get<bool>());
  EXPECT_FALSE(w["/LockedEast"]["active"].get<bool>());
  // Level 2 clears the west and east barriers but leaves the north closed, so opening everything
  // at load would fail here.
  EXPECT_TRUE(w["/LockedNorth"]["active"].get<bool>());
}

// The stick points left for almost nine seconds, far longer than the way to the barrier takes.
TEST_F(LionWorldScenario, AClosedPartOfTheMapKeepsTheLionOut) {
  RunResult r = Run(R"({"steps": [{"at": 0.2, "joystick": [-1, 0]}, {"at": 9.0, "quit": true}],
      "watch": ["/Player"]})");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_GE(r.dump["watch"]["/Player"]["position"][0].get<double>(), -38.6);
  // The upper bound shows that the lion really got to the western edge; without it, one that never
  // moved could pass the check above.
  EXPECT_LT(r.dump["watch"]["/Player"]["position"][0].get<double>(), -30.0);
}

}  // namespace
}  // namespace scenario
