// The map extension played through the automation interface: the lion at
// the bought shrine pays for the first step, watches the tour and finds the
// west open again after a restart; the herds each level lets live; and a
// zebra herd hunted to its last zebra coming back once the lion has left.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "run_game.h"

namespace scenario {
namespace {

class ExtensionScenario : public ScriptedRuns {
 protected:
  ExtensionScenario() : ScriptedRuns("extension-") {}
  static bool Active(const nlohmann::json& watch, const char* path) {
    return watch[path]["active"].get<bool>();
  }
  static int LogLines(const nlohmann::json& dump, const std::string& line) {
    int n = 0;
    for (const auto& l : dump["log"]) n += l.get<std::string>() == line ? 1 : 0;
    return n;
  }
  static int Events(const nlohmann::json& dump, const char* name) {
    int n = 0;
    for (const auto& e : dump["events"]) n += e["name"] == name ? 1 : 0;
    return n;
  }
};

TEST_F(ExtensionScenario, TheFirstStepFor150PowerOpensTheWestForGood) {
  RunResult first = Run(R"({"store": {"PowerAmount": 150, "ShrineUnlocked": 1},
      "steps": [
        {"at": 0.5, "teleport": {"path": "/Player", "position": [0, 0, 24]}},
        {"at": 1.5, "click": "/Canvas/ExtensionPanel/Offer1/ExtendButton"},
        {"at": 25.0, "quit": true}
      ],
      "watch": ["/Ostriches", "/Canvas/ExtensionPanel", "/Canvas/MeatPanel/OstrichMeat",
                "/LockedWest", "/Canvas/JoystickCanvas", "/MainCamera#CamCam.notShowingPlayer",
                "/Shrine/ExtendShrineArc"],
      "sample": 0.5})");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const auto& samples = first.dump["samples"];
  ASSERT_FALSE(samples.empty());
  bool offered = false, toured = false;
  for (const auto& s : samples) {
    const auto& v = s["values"];
    const double t = s["time"].get<double>();
    if (t > 0.9 && t < 1.4) offered = offered || Active(v, "/Canvas/ExtensionPanel");
    // During the tour the camera is held and the ostriches come into view.
    if (t > 2.0 && t < 8.0) {
      toured = true;
      EXPECT_TRUE(v["/MainCamera#CamCam.notShowingPlayer"].get<bool>()) << t;
      EXPECT_FALSE(Active(v, "/Canvas/ExtensionPanel")) << t;
      EXPECT_FALSE(Active(v, "/Canvas/JoystickCanvas")) << t;
    }
  }
  EXPECT_TRUE(offered) << "the bought shrine offers the step";
  EXPECT_TRUE(toured);
  const auto& w = first.dump["watch"];
  for (const char* open : {"/Ostriches", "/Canvas/MeatPanel/OstrichMeat", "/Shrine/ExtendShrineArc",
                           "/Canvas/JoystickCanvas"}) {
    EXPECT_TRUE(Active(w, open)) << open;
  }
  EXPECT_FALSE(Active(w, "/LockedWest"));
  EXPECT_FALSE(w["/MainCamera#CamCam.notShowingPlayer"].get<bool>()) << "control is back";
  EXPECT_EQ(first.dump["store"]["ExtendShrineLevel"]["value"], 1);
  EXPECT_EQ(first.dump["store"]["PowerAmount"]["value"], 0);
  EXPECT_EQ(Events(first.dump, "level_finish"), 1);
  // The world's own music plays throughout, and the step is marked by its sting.
  EXPECT_EQ(LogLines(first.dump, "music Savanna"), 1);
  EXPECT_EQ(LogLines(first.dump, "ambience Savanna"), 1);
  EXPECT_EQ(LogLines(first.dump, "sting ExtensionStep"), 1);

  RunResult second = Run(R"({"steps": [{"at": 1.0, "quit": true}],
      "watch": ["/Ostriches", "/Ostriches/Ostriches0/Ostrich0", "/LockedWest",
                "/Canvas/MeatPanel/OstrichMeat", "/GameManager#GameManager.extendShrineLevel",
                "/MainCamera#CamCam.notShowingPlayer"]})");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const auto& again = second.dump["watch"];
  EXPECT_EQ(second.dump["store"]["ExtendShrineLevel"]["value"], 1);
  EXPECT_EQ(again["/GameManager#GameManager.extendShrineLevel"], 1);
  EXPECT_TRUE(Active(again, "/Ostriches"));
  EXPECT_TRUE(Active(again, "/Ostriches/Ostriches0/Ostrich0"));
  EXPECT_TRUE(Active(again, "/Canvas/MeatPanel/OstrichMeat"));
  EXPECT_FALSE(Active(again, "/LockedWest"));
  // The world is restored as it stands, without the step's sequences.
  EXPECT_FALSE(again["/MainCamera#CamCam.notShowingPlayer"].get<bool>());
  EXPECT_EQ(Events(second.dump, "level_finish"), 0);
  EXPECT_EQ(LogLines(second.dump, "sting ExtensionStep"), 0) << "a restored step is not a new one";
}

struct HerdsCase {
  int level;
  bool ostriches, buffalos;
  int prey;  // living animals of every herd
};
// GoogleTest finds this by argument-dependent lookup and prints the level in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const HerdsCase& c, std::ostream* os) { *os << "level " << c.level; }

class HerdsAtLevel : public ExtensionScenario, public ::testing::WithParamInterface<HerdsCase> {};

TEST_P(HerdsAtLevel, OnlyTheHerdsOfTheOpenedAreasLive) {
  const HerdsCase& c = GetParam();
  RunResult r = Run(R"({"store": {"PowerAmount": 300, "ExtendShrineLevel": )" +
                    std::to_string(c.level) + R"(},
      "steps": [{"at": 0.5, "quit": true}],
      "watch": ["/Zebras/Zebra0", "/Ostriches/Ostriches0/Ostrich0",
                "/Buffalos/Buffalos0/Buffalo0"]})");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto& w = r.dump["watch"];
  EXPECT_TRUE(Active(w, "/Zebras/Zebra0"));
  EXPECT_EQ(Active(w, "/Ostriches/Ostriches0/Ostrich0"), c.ostriches);
  EXPECT_EQ(Active(w, "/Buffalos/Buffalos0/Buffalo0"), c.buffalos);
  // The default of 0 stands in when the dump counts no object tagged Prey. The total catches
  // animals of a closed area that the three watched paths would miss.
  EXPECT_EQ(r.dump["objects"].value("Prey", 0), c.prey);
}

// Levels 1 and 2 each add two animals to the six zebras, giving 8 and then 10, while level 3 adds
// none.
INSTANTIATE_TEST_SUITE_P(
    Levels, HerdsAtLevel,
    ::testing::Values(HerdsCase{0, false, false, 6}, HerdsCase{1, true, false, 8},
                      HerdsCase{2, true, true, 10}, HerdsCase{3, true, true, 10}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(ExtensionScenario, AHerdHuntedToItsLastZebraComesBackOnceTheLionHasLeftItsZone) {
  // The lion waits 2 units from the herd's spawn zone while all six die.
  std::string steps = R"({"at": 0.5, "teleport": {"path": "/Player", "position": [20, 0, 14]}},)";
  for (int i = 0; i < 6; ++i) {
    steps += R"({"at": 1.)" + std::to_string(i) + R"(, "call": "/Zebras/Zebra)" +
             std::to_string(i) + R"(/Ragdoll/Pelvis/Sensor#PreySensor.MakePreyDeadd",
                 "arg": "/Player"},)";
  }
  steps += R"({"at": 14.0, "teleport": {"path": "/Player", "position": [0, 0, -12]}},
              {"at": 24.0, "quit": true})";
  // Past the tutorial, which keeps the herd back for its own zebra.
  RunResult r = Run(R"({"store": {"PowerAmount": 50}, "steps": [)" + steps + R"(],
      "watch": ["/Zebras#ZebrasManager.numberWeNeed", "/Zebras#ZebrasManager.maxNumberOfPreys"],
      "sample": 0.5})");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  double refilledAt = -1.0;
  for (const auto& s : r.dump["samples"]) {
    if (s["values"]["/Zebras#ZebrasManager.numberWeNeed"].get<int>() > 0) {
      refilledAt = s["time"].get<double>();
      break;
    }
  }
  // Not while the lion stands there; within a recheck (5 s) of its leaving.
  EXPECT_GT(refilledAt, 14.0);
  EXPECT_LT(refilledAt, 19.6);
  const auto& w = r.dump["watch"];
  const int size = w["/Zebras#ZebrasManager.maxNumberOfPreys"].get<int>();
  EXPECT_EQ(w["/Zebras#ZebrasManager.numberWeNeed"].get<int>(), size);
  EXPECT_GE(size, 6);
  EXPECT_LE(size, 10);
  EXPECT_EQ(r.dump["objects"].value("Prey", 0), size);
}

}  // namespace
}  // namespace scenario
