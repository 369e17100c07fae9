// The lion world headless with a big family: 12 grown children hunting the
// zebras and carrying their meat home, and 4 cubs eating at the grow-meat
// place, each frame of it; and the same world without a family.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/common/frame_meter.h"
#include "bench/world/lion_world.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/family/child_controller.h"
#include "game/family/grown_child_controller.h"
#include "game/interaction/meat_catcher.h"
#include "game/progression/game_manager.h"

namespace {

constexpr int kGrown = 12, kCubs = 4;

void BM_LionWorldFrame12GrownChildren4CubsEating(benchmark::State& state) {
  sv::SetLogQuiet(true);
  // The family the manager rebuilds as it wakes, saved before the world loads.
  auto game = bench::StartLionWorld("family", 0,
                                    {{"ChildLevelCost", 17},
                                     {"ChildCount", kCubs},
                                     {"ChildIndex", kCubs},
                                     {"GrownChildCount", kGrown}});
  sv::Scene& scene = game->scene();
  auto* gm = scene.FindObjectOfType<game::GameManager>();
  if (!bench::Require(state, gm, "the lion world has no progression manager")) return;
  scene.Tick(1.f / 60.f, false);
  auto* catcher = scene.FindObjectOfType<game::MeatCatcher>();
  if (!bench::Require(state, catcher, "the lion world has no grow-meat place")) return;
  catcher->growMeatAmount = 1 << 30;
  catcher->thereIsMeat = true;
  // All four eat at once and never finish.
  for (game::ChildController* cub : scene.FindObjectsOfType<game::ChildController>()) {
    cub->growCost = 1 << 30;
    // Four round one spot: each stops where it first gets near, so none waits behind another.
    cub->remainTargetDistance = 2.f;
    cub->StartSequence(cub->EatMeat());
  }
  // Out of their 2 s rest and onto the herd.
  for (int i = 0; i < 300; ++i) scene.Tick(1.f / 60.f, false);
  bench::FrameMeter meter;
  for (auto _ : state) meter.Measure([&] { scene.Tick(1.f / 60.f, false); });
  meter.Report(state);
  const double grown = bench::Active(scene.FindObjectsOfType<game::GrownChildController>());
  double cubs = 0, eating = 0;
  for (const game::ChildController* cub : scene.FindObjectsOfType<game::ChildController>()) {
    if (!cub->gameObject().activeInHierarchy()) continue;
    ++cubs;
    const sv::Animator* a = cub->animator.get();
    eating += a && a->IsInState("Eat") ? 1 : 0;
  }
  state.counters["grown"] = grown;
  state.counters["cubs"] = cubs;
  state.counters["cubs_eating"] = eating;
  state.counters["power"] = static_cast<double>(gm->powerAmount);
  bench::Require(state, grown == kGrown, "the world does not hold 12 grown children");
  bench::Require(state, cubs == kCubs && eating == kCubs, "the world does not hold 4 cubs eating");
}
BENCHMARK(BM_LionWorldFrame12GrownChildren4CubsEating)->Unit(benchmark::kMicrosecond);

// The same world without a family, for comparison.
void BM_LionWorldFrameNoFamily(benchmark::State& state) {
  sv::SetLogQuiet(true);
  auto game = bench::StartLionWorld("family-none");
  sv::Scene& scene = game->scene();
  for (int i = 0; i < 300; ++i) scene.Tick(1.f / 60.f, false);
  bench::FrameMeter meter;
  for (auto _ : state) meter.Measure([&] { scene.Tick(1.f / 60.f, false); });
  meter.Report(state);
  const double family = bench::Active(scene.FindObjectsOfType<game::GrownChildController>()) +
                        bench::Active(scene.FindObjectsOfType<game::ChildController>());
  state.counters["family"] = family;
  bench::Require(state, family == 0, "the world holds a family");
}
BENCHMARK(BM_LionWorldFrameNoFamily)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
