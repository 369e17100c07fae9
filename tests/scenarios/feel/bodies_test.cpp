// The bodies the lion meets, played through the automation interface: a
// fresh kill flashes where it was bitten and stays where it fell however the
// lion runs into it, and the huge
// prey keep the lion out of their bodies and throw it clear with a blow.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/scenarios/foundation/run_game.h"

namespace scenario {
namespace {

using nlohmann::json;

constexpr const char* kSensor = "/Player/PlayerSecondSensor#PlayerSecondSensor";

float Flat(const json& a, const json& b) {
  return std::hypot(a[0].get<float>() - b[0].get<float>(), a[2].get<float>() - b[2].get<float>());
}

class Bodies : public ScriptedRuns {
 protected:
  Bodies() : ScriptedRuns("feel-") {}
  // Every case starts from its own fresh store.
  RunResult RunFresh(const std::string& script) {
    fs::remove_all(dir / "data");
    return Run(script);
  }
};

TEST_F(Bodies, AKillFlashesWhereItWasBittenAndStaysWhereItFellWhileTheLionRunsIntoIt) {
  // From each side of the herd and at a walk, a run and an upgraded sprint,
  // the lion bites a zebra and then keeps steering into the carcass, as the
  // arrow asks. The kill's own roll moves it; after that it lies still.
  struct Case {
    const char* from;
    float x, z;
    float speed;
  };
  const Case cases[] = {
      {"south", 0, -12, 6}, {"east", 40, 10, 6}, {"north", 10, 40, 4.5f}, {"west", -20, 10, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " at " + std::to_string(c.speed));
    RunResult r = RunFresh(R"({"steps": [
        {"at": 0.3, "set": {"path": "/Player#PlayerController.maxSpeed", "value": )" +
                           std::to_string(c.speed) + R"(}},
        {"at": 0.4, "teleport": {"path": "/Player", "position": [)" +
                           std::to_string(c.x) + ", 0, " + std::to_string(c.z) + R"(]}},
        {"at": 0.5, "teleport": {"path": "/Player", "near": "tag:PreySensor", "distance": 4}},
        {"at": 0.6, "seek": "tag:PreySensor", "stop": 0.3},
        {"at": 1.8, "seek": "tag:ZebraCorpse", "stop": 0.0},
        {"at": 12.0, "quit": true}],
      "watch": ["tag:ZebraCorpse", "/Player/HitPlace#ParticleSystem.burstOrigin", ")" +
                           std::string(kSensor) + R"(.hasMeat"], "sample": 0.05})");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json& samples = r.dump["samples"];
    double killed = -1;
    for (const auto& s : samples) {
      if (!s["values"]["tag:ZebraCorpse"].is_null()) {
        killed = s["time"].get<double>();
        break;
      }
    }
    ASSERT_GE(killed, 0) << "no kill";
    // The bite's flash bursts on the body bitten, not behind the running lion.
    const json& atKill = At(r.dump, killed);
    EXPECT_LE(Flat(atKill["/Player/HitPlace#ParticleSystem.burstOrigin"],
                   atKill["tag:ZebraCorpse"]["position"]),
              1.f);
    // Settled: the roll lasts 1.5 s and its trigger comes back 0.5 s later.
    const json settled = At(r.dump, killed + 2.25)["tag:ZebraCorpse"]["position"];
    float moved = 0.f;
    for (const auto& s : samples) {
      if (s["time"].get<double>() < killed + 2.25) continue;
      moved = std::max(moved, Flat(s["values"]["tag:ZebraCorpse"]["position"], settled));
    }
    EXPECT_LE(moved, 1.f);
    EXPECT_TRUE(r.dump["watch"][std::string(kSensor) + ".hasMeat"].get<bool>())
        << "the lion ate at its kill";
  }
}

TEST_F(Bodies, HugePreyKeepTheLionOutOfTheirBodiesAndTheirBlowsThrowItClear) {
  // The lion walks into each huge animal from two sides and keeps pushing
  // (faster, it circles the turning animal); it hits too softly to kill and
  // has health for every blow.
  struct Case {
    const char* name;
    float halfWidth;  // half its body's narrowest side
    float blow;       // health points of its blow
    float x, z;       // where the lion sets off from
  };
  const Case cases[] = {{"Giraffe", 0.45f, 30, -58, -10}, {"Giraffe", 0.45f, 30, -30, 16},
                        {"Rhino", 0.8f, 40, 58, -10},     {"Rhino", 0.8f, 40, 30, 14},
                        {"Elephant", 1.25f, 60, 24, 30},  {"Elephant", 1.25f, 60, 50, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(c.x) + "," + std::to_string(c.z));
    const std::string animal = std::string("name:") + c.name;
    RunResult r = RunFresh(R"({
      "store": {"PowerAmount": 500, "ExtendShrineLevel": 3, "Health": 1.0,
                "MaxHealth": 100000.0, "PlayerDamage": 1, "SpeedLevel": 1, "PlayerScale": 1.0},
      "steps": [
        {"at": 0.3, "set": {"path": "/Player#PlayerController.maxSpeed", "value": 3}},
        {"at": 0.4, "teleport": {"path": "/Player", "position": [)" +
                           std::to_string(c.x) + ", 0, " + std::to_string(c.z) + R"(]}},
        {"at": 0.5, "teleport": {"path": "/Player", "near": ")" +
                           animal + R"(", "distance": 6}},
        {"at": 0.6, "seek": ")" +
                           animal + R"(", "stop": 0.0},
        {"at": 12.0, "quit": true}],
      "watch": [")" + animal +
                           R"(", "/Player", "/Player#PlayerController.healthAmount"],
      "sample": 0.05})");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json& samples = r.dump["samples"];
    float nearest = 1e9f;
    int blows = 0, thrown = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
      const json& v = samples[i]["values"];
      const float gap = Flat(v[animal]["position"], v["/Player"]["position"]);
      nearest = std::min(nearest, gap);
      const float lost =
          (samples[i - 1]["values"]["/Player#PlayerController.healthAmount"].get<float>() -
           v["/Player#PlayerController.healthAmount"].get<float>()) *
          100000.f;
      // A blow in the run's last half second has no slide left to measure.
      if (std::fabs(lost - c.blow) > 0.5f || i + 10 >= samples.size()) continue;
      ++blows;
      // Within half a second the blow has carried the lion well away.
      const json& from = samples[i - 1]["values"]["/Player"]["position"];
      float carried = 0.f;
      for (size_t j = i; j < samples.size() && j < i + 10; ++j) {
        carried = std::max(carried, Flat(samples[j]["values"]["/Player"]["position"], from));
      }
      thrown += carried >= 2.5f;
    }
    EXPECT_GT(nearest, c.halfWidth + 0.3f) << "the lion stood inside its body";
    EXPECT_GE(blows, 1);
    EXPECT_EQ(thrown, blows) << "every blow throws the lion clear";
  }
}

}  // namespace
}  // namespace scenario
