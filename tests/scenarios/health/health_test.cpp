// Death and the restart, played through the automation interface: the lion
// walks off, is hurt until it dies, the revive ring runs out, and the restart
// button puts it back at the start with full health, less power and all of it
// stored; a game closed while dead opens with the lion alive; a tired lion
// standing in the lake drinks itself fresh.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/scenarios/foundation/run_game.h"

namespace scenario {
namespace {

constexpr const char* kLion = "/Player#PlayerController";
constexpr const char* kManager = "/GameManager#GameManager";

class HealthScenario : public ScriptedRuns {
 protected:
  HealthScenario() : ScriptedRuns("health-") {}
  // Eleven hits of 10 points from 3 s on: the eleventh kills.
  static std::string Hits() {
    std::string steps;
    for (int i = 0; i < 11; ++i) {
      steps += R"({"at": )" + std::to_string(3.0 + 0.1 * i) + R"(, "call": ")" + kLion +
               R"(.PlayerLoseHealth", "arg": 10},)";
    }
    return steps;
  }
};

TEST_F(HealthScenario, DeathRingAndRestartPutTheLionBackAtTheStartForAHundredPower) {
  RunResult r = Run(std::string(R"({
    "store": {"PowerAmount": 120},
    "steps": [
      {"at": 0.5, "joystick": [0.4, 1.0]},
      {"at": 2.5, "joystick": null},
      )") + Hits() + R"(
      {"at": 14.0, "click": "/DeathCanvas/ResetPanel/RestartButton"},
      {"at": 15.0, "quit": true}
    ],
    "watch": ["/Player", "/MainCamera", ")" +
                    kLion + R"(.healthAmount", ")" + kManager + R"(.gameIsRunning", ")" + kManager +
                    R"(.powerAmount", "/DeathCanvas/RevivePanel", "/DeathCanvas/ResetPanel",
              "/Canvas/JoystickCanvas"],
    "sample": 0.25
  })");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.dump.is_object()) << r.output;
  const auto& d = r.dump;
  const std::string health = std::string(kLion) + ".healthAmount";
  const std::string running = std::string(kManager) + ".gameIsRunning";
  const std::string power = std::string(kManager) + ".powerAmount";

  const auto& start = At(d, 0.25);
  const auto& walked = At(d, 2.75);
  const auto& dead = At(d, 4.5);
  EXPECT_GT(std::abs(walked["/Player"]["position"][2].get<float>() -
                     start["/Player"]["position"][2].get<float>()),
            3.f);
  // Dead after the eleventh hit: stopped, no joystick, no panel yet.
  EXPECT_NEAR(dead[health].get<float>(), 1.f / 12.f, 1e-4f);
  EXPECT_FALSE(dead[running].get<bool>());
  EXPECT_FALSE(dead["/Canvas/JoystickCanvas"]["active"].get<bool>());
  EXPECT_FALSE(dead["/DeathCanvas/RevivePanel"]["active"].get<bool>());
  // The revive offer 2 s later, its ring running out about 6.7 s after that.
  EXPECT_TRUE(At(d, 6.5)["/DeathCanvas/RevivePanel"]["active"].get<bool>());
  EXPECT_TRUE(At(d, 12.25)["/DeathCanvas/RevivePanel"]["active"].get<bool>());
  EXPECT_TRUE(At(d, 13.25)["/DeathCanvas/ResetPanel"]["active"].get<bool>());
  EXPECT_FALSE(At(d, 13.25)["/DeathCanvas/RevivePanel"]["active"].get<bool>());
  EXPECT_EQ(At(d, 13.75)[power], 120);

  // After the restart: at the start, camera too, full health, 100 power less.
  const auto& w = d["watch"];
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(w["/Player"]["position"][i].get<float>(),
                start["/Player"]["position"][i].get<float>(), 0.05f);
    EXPECT_NEAR(w["/MainCamera"]["position"][i].get<float>(),
                start["/MainCamera"]["position"][i].get<float>(), 0.05f);
  }
  EXPECT_FLOAT_EQ(w[health].get<float>(), 1.f);
  EXPECT_TRUE(w[running].get<bool>());
  EXPECT_EQ(w[power], 20);
  EXPECT_FALSE(w["/DeathCanvas/ResetPanel"]["active"].get<bool>());
  EXPECT_TRUE(w["/Canvas/JoystickCanvas"]["active"].get<bool>());
  EXPECT_FLOAT_EQ(Stored(d, "Health"), 1.f);
  EXPECT_EQ(Stored(d, "PowerAmount"), 20.f);
}

TEST_F(HealthScenario, ATiredLionThatStopsInTheLakeDrinksItselfFresh) {
  RunResult r = Run(std::string(R"({
    "steps": [
      {"at": 0.3, "set": {"path": ")") +
                    kLion +
                    R"(.energyAmount", "value": 0.03}},
      {"at": 0.4, "teleport": {"path": "/Player", "position": [-8, 4, 4]}},
      {"at": 0.5, "seek": "tag:Water", "stop": 7},
      {"at": 11.0, "quit": true}
    ],
    "watch": [")" + kLion +
                    R"(.energyAmount", ")" + kLion + R"(.HeCanRun", ")" + kLion + R"(.maxSpeed"],
    "sample": 0.5
  })");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string energy = std::string(kLion) + ".energyAmount";
  const std::string canRun = std::string(kLion) + ".HeCanRun";
  // Tired on the way, at half speed; fresh again once it has drunk.
  EXPECT_FALSE(At(r.dump, 2.0)[canRun].get<bool>());
  EXPECT_FLOAT_EQ(At(r.dump, 2.0)[std::string(kLion) + ".maxSpeed"].get<float>(), 3.f);
  EXPECT_FLOAT_EQ(r.dump["watch"][energy].get<float>(), 1.f);
  EXPECT_TRUE(r.dump["watch"][canRun].get<bool>());
  EXPECT_FLOAT_EQ(r.dump["watch"][std::string(kLion) + ".maxSpeed"].get<float>(), 6.f);
}

TEST_F(HealthScenario, AGameClosedWhileDeadOpensAsRestartLeavesItAndTheNextHitDoesNotKill) {
  RunResult dead = Run(std::string(R"({"steps": [)") + Hits() + R"(
      {"at": 6.0, "quit": true}],
    "watch": [")" + kManager +
                       R"(.gameIsRunning"]})");
  ASSERT_EQ(dead.exitCode, 0) << dead.output;
  EXPECT_FALSE(dead.dump["watch"][std::string(kManager) + ".gameIsRunning"].get<bool>());
  EXPECT_NEAR(Stored(dead.dump, "Health"), 1.f / 12.f, 1e-4f);

  RunResult again = Run(std::string(R"({
    "steps": [
      {"at": 1.0, "joystick": [0.0, 1.0]},
      {"at": 2.0, "call": ")") +
                        kLion + R"(.PlayerLoseHealth", "arg": 1},
      {"at": 3.0, "quit": true}
    ],
    "watch": [")" + kManager +
                        R"(.gameIsRunning", ")" + kLion + R"(.healthAmount", "/Player"],
    "sample": 0.5
  })");
  ASSERT_EQ(again.exitCode, 0) << again.output;
  const auto& alive = At(again.dump, 1.5);
  EXPECT_TRUE(alive[std::string(kManager) + ".gameIsRunning"].get<bool>());
  EXPECT_NEAR(alive[std::string(kLion) + ".healthAmount"].get<float>(), 1.f, 1e-4f);
  EXPECT_GT(alive["/Player"]["position"][2].get<float>(),
            At(again.dump, 0.5)["/Player"]["position"][2].get<float>() + 0.5f)
      << "it walks";
  EXPECT_TRUE(again.dump["watch"][std::string(kManager) + ".gameIsRunning"].get<bool>());
  const int before = static_cast<int>(dead.dump["store"]["PowerAmount"]["value"].get<int>());
  EXPECT_EQ(again.dump["store"]["PowerAmount"]["value"].get<int>(),
            before >= 100 ? before - 100 : before)
      << "the penalty is taken once";
}

// Found by a long play: a lion killed while held still (here by the call a
// panel or a meal makes) stood for good after Restart.
TEST_F(HealthScenario, ALionKilledWhileHeldStillWalksAfterTheRestart) {
  RunResult r = Run(std::string(R"({
    "store": {"PowerAmount": 120},
    "steps": [
      {"at": 2.0, "call": ")") +
                    kLion + R"(.StopMovement"},
      )" + Hits() + R"(
      {"at": 14.0, "click": "/DeathCanvas/ResetPanel/RestartButton"},
      {"at": 15.0, "joystick": [0.0, 1.0]},
      {"at": 17.0, "quit": true}
    ],
    "watch": ["/Player"],
    "sample": 0.5
  })");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto& a = At(r.dump, 15.0)["/Player"]["position"];
  const auto& b = At(r.dump, 17.0)["/Player"]["position"];
  EXPECT_GT(
      std::hypot(b[0].get<float>() - a[0].get<float>(), b[2].get<float>() - a[2].get<float>()),
      2.f);
}

}  // namespace
}  // namespace scenario
