// The world props of both worlds, met as a player meets them: grass that
// bends as the animal pushes through, a bush that bursts leaves, a rock that
// breaks into shards (that the lake's cleaner takes), the hole's sign that
// goes once the animal has been there, a sign that faces the camera, a spark
// that turns, far scenery switched off and the developer's frame-time overlay.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/scenarios/foundation/run_game.h"

namespace scenario {
namespace {

struct World {
  const char* name;
  int scene;
  const char* store;
};
void PrintTo(const World& w, std::ostream* os) { *os << w.name; }

class WorldProps : public ::testing::TestWithParam<World> {
 protected:
  void SetUp() override { dir = FreshDir(std::string("props-") + GetParam().name); }
  fs::path dir;
};

TEST_P(WorldProps, EachKindIsPlacedWhereThePlayerMeetsItAndAnswers) {
  const World& w = GetParam();
  // Up to a tall grass, into a bush, to the meat hole, into a breakable rock,
  // then a shard into the lake.
  auto play = [&](bool shardIntoTheLake) {
    WriteFile(
        dir / "script.json",
        std::string(R"({
    "store": )") +
            w.store + R"(,
    "steps": [
      {"at": 0.5, "teleport": {"path": "/Player", "near": "/Props/TallGrass0", "distance": 2.5}},
      {"at": 0.6, "seek": "/Props/TallGrass0", "stop": 0.1},
      {"at": 1.4, "joystick": null},
      {"at": 2.0, "teleport": {"path": "/Player", "near": "/Props/HidingBush", "distance": 0.3}},
      {"at": 2.5, "teleport": {"path": "/Player", "position": [0, 0, -21]}},
      {"at": 3.0, "teleport": {"path": "/Player", "near": "/Props/BreakableRock1", "distance": 0.5}},
      )" +
            (shardIntoTheLake
                 ? R"({"at": 3.3, "teleport": {"path": "tag:Shardfall", "position": [-24, -1, 10]}},)"
                 : "") +
            R"(
      {"at": 3.6, "quit": true}
    ],
    "watch": ["/Props/TallGrass0#PlantRotator.bending", "/Props/HidingBush",
              "/Props/HidingBush/LeavesIn",
              "/HoleSign", "/MeatPlaceSign", "/MainCamera", "/ShrineSpark",
              "/FarWestProps/Group", "/FarEastProps/Group", "/FrameTimeOverlay"],
    "sample": 0.25
  })");
    fs::remove_all(dir / "data");
    return RunGame("--headless --scene " + std::to_string(w.scene) + " --data-dir " +
                       Quote((dir / "data").string()) + " --script " +
                       Quote((dir / "script.json").string()) + " --dump " +
                       Quote((dir / "dump.json").string()),
                   dir / "dump.json");
  };
  const RunResult kept = play(false);
  ASSERT_EQ(kept.exitCode, 0) << kept.output;
  const RunResult run = play(true);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const nlohmann::json& dump = run.dump;

  bool bent = false;
  for (const auto& s : dump["samples"]) {
    if (s["time"].get<double>() < 2.0) {
      bent = bent || s["values"]["/Props/TallGrass0#PlantRotator.bending"] == true;
    }
  }
  EXPECT_TRUE(bent) << "the grass leans as the animal pushes through";

  // The leaves burst where the animal came in, not at the bush's middle.
  const auto& bush = At(dump, 2.5)["/Props/HidingBush"]["position"];
  const auto& leaves = At(dump, 2.5)["/Props/HidingBush/LeavesIn"]["position"];
  EXPECT_GT(std::hypot(bush[0].get<float>() - leaves[0].get<float>(),
                       bush[2].get<float>() - leaves[2].get<float>()),
            0.3f);

  // Broken: the rock lies in its shards, less the one that went into the lake.
  const int shards = kept.dump["objects"].value("Shardfall", 0);
  EXPECT_EQ(shards, 16) << "the rock lies in shards";
  EXPECT_EQ(dump["objects"].value("Shardfall", 0), shards - 1) << "one taken by the lake";

  EXPECT_EQ(At(dump, 2.25)["/HoleSign"]["active"], true);
  EXPECT_EQ(dump["watch"]["/HoleSign"]["active"], false) << "gone once the animal is at the hole";

  // The meat place's sign shows the camera its face: its yaw is the camera's.
  EXPECT_NEAR(dump["watch"]["/MeatPlaceSign"]["yaw"].get<float>(),
              dump["watch"]["/MainCamera"]["yaw"].get<float>(), 0.5f);
  EXPECT_GT(std::abs(At(dump, 1.0)["/ShrineSpark"]["yaw"].get<float>() -
                     At(dump, 1.5)["/ShrineSpark"]["yaw"].get<float>()),
            10.f)
      << "the spark turns";
  EXPECT_EQ(dump["watch"]["/FarWestProps/Group"]["active"], false) << "far from the camera";
  EXPECT_EQ(dump["watch"]["/FarEastProps/Group"]["active"], false);
  EXPECT_EQ(dump["watch"]["/FrameTimeOverlay"]["active"], false) << "placed, off for a player";
}

INSTANTIATE_TEST_SUITE_P(BothWorlds, WorldProps,
                         ::testing::Values(World{"Lion", 1, R"({"PowerAmount": 50})"},
                                           World{"Crocodile", 2, R"({"LevelNumber": 2})"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenario
