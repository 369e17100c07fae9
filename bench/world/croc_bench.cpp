// The crocodile world headless at its last extension level: six grown
// children hunting and swimming, the predator packs switched on, and the
// huntermen, tribesmen and vultures in their places, while the crocodile swims
// in wide circles.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/common/frame_meter.h"
#include "bench/world/lion_world.h"
#include "engine/core/log.h"
#include "engine/input/scripted_input.h"
#include "game/family/grown_child_controller.h"
#include "game/predators/danger_controller.h"
#include "game/progression/game_manager.h"
#include "game/scavengers/hunterman.h"
#include "game/scavengers/tribe_controller.h"
#include "game/scavengers/vulture_controller.h"

namespace {

constexpr int kGrown = 6;

std::unique_ptr<bench::BenchGame> StartCrocWorld() {
  return bench::StartWorld("croc", 2,
                           {{"LevelNumber", 2},
                            {"CrocLevelIsUnlocked", 1},
                            {"PowerAmountCroc", 300},
                            {"ExtendShrineLevelCroc", 3},
                            {"ShrineUnlockedCroc", 1},
                            {"GrownChildCountCroc", kGrown},
                            {"DangerManagerIsEnabled", 1},
                            // Packs come only while there is meat in the haven to take.
                            {"MeatCountZebraCroc", 40}});
}

void BM_CrocWorldLevel3Frame(benchmark::State& state) {
  sv::SetLogQuiet(true);
  auto game = StartCrocWorld();
  sv::Scene& scene = game->scene();
  auto* input = scene.Get<sv::ScriptedInput>();
  float angle = 0.f;
  auto steer = [&] {
    angle += 0.01f;
    input->SetJoystick(sv::Vec2(std::sin(angle), std::cos(angle)));
  };
  // A minute of play first, so that packs have come and the children hunt.
  for (int i = 0; i < 60 * 60; ++i) {
    steer();
    scene.Tick(1.f / 60.f, false);
  }
  bench::FrameMeter meter;
  for (auto _ : state) {
    steer();
    meter.Measure([&] { scene.Tick(1.f / 60.f, false); });
  }
  meter.Report(state);
  const double grown = bench::Active(scene.FindObjectsOfType<game::GrownChildController>());
  const double predators = bench::Active(scene.FindObjectsOfType<game::DangerController>());
  const double huntermen = bench::Active(scene.FindObjectsOfType<game::Hunterman>());
  const double tribesmen = bench::Active(scene.FindObjectsOfType<game::TribeController>());
  const double vultures = bench::Active(scene.FindObjectsOfType<game::VultureController>());
  auto* gm = scene.FindObjectOfType<game::GameManager>();
  state.counters["grown_children"] = grown;
  state.counters["predators"] = predators;
  state.counters["huntermen"] = huntermen;
  state.counters["tribesmen"] = tribesmen;
  state.counters["vultures"] = vultures;
  state.counters["objects"] = static_cast<double>(scene.objectCount());
  bench::Require(state, gm && gm->extendShrineLevel == 3, "the world is not at extension level 3");
  bench::Require(state, grown == kGrown, "the world does not hold six grown children");
  bench::Require(state, predators > 0, "no pack came");
  bench::Require(state, huntermen > 0 && tribesmen > 0 && vultures > 0,
                 "a hunterman, a tribesman or a vulture is missing");
}
BENCHMARK(BM_CrocWorldLevel3Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
