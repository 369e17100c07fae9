// The lion world headless: one frame with the lion running, and loading the
// scene with its navigation mesh already cached.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "app/game_app.h"
#include "engine/core/log.h"
#include "engine/input/scripted_input.h"

namespace {

namespace fs = std::filesystem;

std::unique_ptr<app::GameApp> MakeGame(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("savanna-bench-" + name);
  fs::remove_all(dir);
  app::Options o;
  o.headless = true;
  o.dataDir = dir.string();
  o.scene = 1;
  auto game = std::make_unique<app::GameApp>(o);
  game->Init();
  return game;
}

void BM_LionWorldFrameRunning(benchmark::State& state) {
  sv::SetLogQuiet(true);
  auto game = MakeGame("frame");
  sv::Scene& scene = game->scene();
  auto* input = scene.Get<sv::ScriptedInput>();
  float angle = 0.f;
  for (int i = 0; i < 120; ++i) scene.Tick(1.f / 60.f, false);
  for (auto _ : state) {
    // Full deflection turning slowly: the lion runs in wide circles.
    angle += 0.01f;
    input->SetJoystick(sv::Vec2(std::sin(angle), std::cos(angle)));
    scene.Tick(1.f / 60.f, false);
  }
  state.counters["objects"] = static_cast<double>(scene.objectCount());
}
BENCHMARK(BM_LionWorldFrameRunning)->Unit(benchmark::kMicrosecond);

void BM_LoadLionWorldCached(benchmark::State& state) {
  sv::SetLogQuiet(true);
  auto game = MakeGame("load");
  sv::Scene& scene = game->scene();
  scene.Tick(1.f / 60.f, false);  // the first run builds and caches the navigation mesh
  for (auto _ : state) {
    scene.LoadSceneNow(1);
    scene.Tick(1.f / 60.f, false);  // Start and the first navigation step (mesh from the cache)
  }
}
BENCHMARK(BM_LoadLionWorldCached)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
