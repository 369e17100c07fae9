// The lion world headless with a big family: 12 grown children hunting the
// zebras and carrying their meat home, and 4 cubs eating at the grow-meat
// place, each frame of it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/world/lion_world.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/core/keys.h"
#include "game/core/store_access.h"
#include "game/family/child_controller.h"
#include "game/family/grown_child_controller.h"
#include "game/interaction/meat_catcher.h"
#include "game/progression/game_manager.h"

namespace {

void BM_LionWorldFrame12GrownChildren4CubsEating(benchmark::State& state) {
  sv::SetLogQuiet(true);
  auto game = bench::StartLionWorld("family");
  sv::Scene& scene = game->scene();
  auto* gm = scene.FindObjectOfType<game::GameManager>();
  if (!gm) {
    state.SkipWithError("the lion world has no progression manager");
    return;
  }
  // The family the manager rebuilds when it starts.
  sv::KeyValueStore& store = game::Store(*gm);
  store.SetInt(game::Key(*gm, game::keys::ChildLevelCost), 17);
  store.SetInt(game::Key(*gm, game::keys::ChildCount), 4);
  store.SetInt(game::Key(*gm, game::keys::ChildIndex), 4);
  store.SetInt(game::Key(*gm, game::keys::GrownChildCount), 12);
  scene.Tick(1.f / 60.f, false);
  if (auto* catcher = scene.FindObjectOfType<game::MeatCatcher>()) {
    catcher->growMeatAmount = 1 << 30;
    catcher->thereIsMeat = true;
  }
  // All four eat at once and never finish.
  for (game::ChildController* cub : scene.FindObjectsOfType<game::ChildController>()) {
    cub->growCost = 1 << 30;
    cub->StartSequence(cub->EatMeat());
  }
  const size_t grown = scene.FindObjectsOfType<game::GrownChildController>().size();
  // Out of their 2 s rest and onto the herd.
  for (int i = 0; i < 300; ++i) scene.Tick(1.f / 60.f, false);
  for (auto _ : state) scene.Tick(1.f / 60.f, false);
  state.counters["grown"] = static_cast<double>(grown);
  state.counters["cubs"] =
      static_cast<double>(scene.FindObjectsOfType<game::ChildController>().size());
  state.counters["power"] = static_cast<double>(gm->powerAmount);
}
BENCHMARK(BM_LionWorldFrame12GrownChildren4CubsEating)->Unit(benchmark::kMicrosecond);

// The same world without a family, for comparison.
void BM_LionWorldFrameNoFamily(benchmark::State& state) {
  sv::SetLogQuiet(true);
  auto game = bench::StartLionWorld("family-none");
  sv::Scene& scene = game->scene();
  for (int i = 0; i < 300; ++i) scene.Tick(1.f / 60.f, false);
  for (auto _ : state) scene.Tick(1.f / 60.f, false);
}
BENCHMARK(BM_LionWorldFrameNoFamily)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
