// The zebra herd of the lion world, played through the automation
// interface: the lion walks up to the grazing herd, which takes flight, and
// once the lion has gone far away the herd walks its route again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/scenarios/foundation/run_game.h"

namespace scenario {
namespace {

constexpr int kZebras = 6;
constexpr const char* kWarned = "/Zebras#ZebrasManager.managerIsWarned";

std::string Zebra(int i) { return "/Zebras/Zebra" + std::to_string(i); }
std::string Mover(int i, const char* field) { return Zebra(i) + "#PreyController." + field; }

double Flat(const nlohmann::json& a, const nlohmann::json& b) {
  return std::hypot(a["position"][0].get<double>() - b["position"][0].get<double>(),
                    a["position"][2].get<double>() - b["position"][2].get<double>());
}

// What one sample says about the herd.
struct HerdAt {
  double time = 0.0;
  bool warned = false;
  bool allEating = true, allRunning = true, allWalking = true;
  double nearest = 1e9, farthest = 0.0;  // from the lion to the zebras
};

HerdAt Read(const nlohmann::json& sample) {
  const auto& v = sample["values"];
  HerdAt h;
  h.time = sample["time"].get<double>();
  h.warned = v[kWarned].get<bool>();
  for (int i = 0; i < kZebras; ++i) {
    const bool eating = v[Mover(i, "eating")].get<bool>();
    const bool walking = v[Mover(i, "walking")].get<bool>();
    h.allEating = h.allEating && eating;
    h.allRunning = h.allRunning && !eating && !walking;
    h.allWalking = h.allWalking && !eating && walking;
    const double d = Flat(v["/Player"], v[Zebra(i)]);
    h.nearest = std::min(h.nearest, d);
    h.farthest = std::max(h.farthest, d);
  }
  return h;
}

TEST(HerdScenario, TheHerdFleesTheLionAndWalksAgainOnceItIsFarAway) {
  fs::path dir = FreshDir("herds-flight");
  std::string watch = std::string("\"/Player\", \"") + kWarned + "\"";
  for (int i = 0; i < kZebras; ++i) {
    watch +=
        ", \"" + Zebra(i) + "\", \"" + Mover(i, "eating") + "\", \"" + Mover(i, "walking") + "\"";
  }
  // Up to the herd without reaching it, then straight back south (a player
  // past the tutorial, which keeps the herd back for its own zebra).
  WriteFile(dir / "script.json", R"({
    "store": {"PowerAmount": 50},
    "steps": [
      {"at": 0.5, "seek": "/Zebras/Zebra0", "stop": 6},
      {"at": 4.0, "joystick": [0, -1]},
      {"at": 13.0, "joystick": null},
      {"at": 15.0, "quit": true}
    ],
    "watch": [)" + watch + R"(],
    "sample": 0.1
  })");
  RunResult r = RunGame("--headless --data-dir " + Quote((dir / "data").string()) + " --script " +
                            Quote((dir / "script.json").string()) + " --dump " +
                            Quote((dir / "dump.json").string()),
                        dir / "dump.json");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(r.dump.is_object()) << r.output;
  ASSERT_EQ(r.dump["scene"], 1);

  std::vector<HerdAt> herd;
  for (const auto& s : r.dump["samples"]) herd.push_back(Read(s));
  ASSERT_GT(herd.size(), 100u);
  EXPECT_TRUE(herd.front().allEating) << "the herd grazes until something happens";

  auto fled = std::find_if(herd.begin(), herd.end(), [](const HerdAt& h) { return h.warned; });
  ASSERT_NE(fled, herd.end()) << "the herd never noticed the lion";
  // A few body lengths away, not from across the plain.
  EXPECT_LT(fled->nearest, 12.0) << "at " << fled->time;
  EXPECT_GT(fled->nearest, 4.0) << "at " << fled->time;
  // The whole herd runs, not just the zebra that saw the lion.
  bool ran =
      std::any_of(fled, herd.end(), [](const HerdAt& h) { return h.warned && h.allRunning; });
  EXPECT_TRUE(ran);

  auto calm = std::find_if(fled, herd.end(), [](const HerdAt& h) { return !h.warned; });
  ASSERT_NE(calm, herd.end()) << "the herd kept running";
  EXPECT_GT(calm->time, 4.0) << "calmed before the lion turned away";
  // 30 units from the lion's sensor, which runs up to 2 units ahead of its body.
  EXPECT_GT(calm->farthest, 27.5) << "calmed with the lion near, at " << calm->time;
  EXPECT_TRUE(calm->allWalking) << "at " << calm->time;
  for (auto it = calm; it != herd.end(); ++it) EXPECT_FALSE(it->warned) << "at " << it->time;

  EXPECT_EQ(r.dump["objects"].value("ZebraCorpse", 0), 0);
  // At the first extension level only the zebras live.
  EXPECT_EQ(r.dump["objects"].value("Prey", 0), kZebras);
}

}  // namespace
}  // namespace scenario
