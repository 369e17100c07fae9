// The lion world headless: one frame with the lion running, one with the
// lion hunting among 40 fleeing prey, one at the last extension level with
// every herd full and in flight, and loading the scene with its navigation
// mesh already cached.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "app/game_app.h"
#include "engine/core/log.h"
#include "engine/input/scripted_input.h"
#include "game/avatar/player_first_sensor.h"
#include "game/prey/herd_manager.h"
#include "game/prey/prey_controller.h"
#include "lion_world.h"

namespace {

std::unique_ptr<app::GameApp> MakeGame(const std::string& name) {
  return bench::StartLionWorld(name);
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

// The herds of the level filled up to 40 with copies of their own animals,
// all in flight, while the lion chases the nearest one and bites what it reaches.
void BM_LionWorldHunting40Fleeing(benchmark::State& state) {
  sv::SetLogQuiet(true);
  auto game = MakeGame("hunt");
  sv::Scene& scene = game->scene();
  auto* input = scene.Get<sv::ScriptedInput>();
  scene.Tick(1.f / 60.f, false);
  std::vector<game::PreyController*> herd = scene.FindObjectsOfType<game::PreyController>();
  if (herd.empty()) {
    state.SkipWithError("the lion world has no prey");
    return;
  }
  for (size_t i = 0; herd.size() < 40; ++i) {
    sv::Object& original = herd[i]->gameObject();
    sv::Transform* parent = original.transform.parent();
    sv::Object* copy = scene.Instantiate(original, parent ? &parent->gameObject() : nullptr);
    float side = static_cast<float>(i % 5) - 2.f;
    copy->transform.SetPosition(original.transform.position() + sv::Vec3(side, 0.f, 1.5f));
    herd.push_back(copy->GetComponent<game::PreyController>());
  }
  scene.Tick(1.f / 60.f, false);
  for (game::PreyController* p : herd) p->PreysRunAway();
  sv::Object* lion = scene.Find("/Player");
  auto chase = [&] { input->SetJoystick(bench::TowardNearest(*lion, herd)); };
  for (int i = 0; i < 60; ++i) {
    chase();
    scene.Tick(1.f / 60.f, false);
  }
  for (auto _ : state) {
    chase();
    scene.Tick(1.f / 60.f, false);
  }
  size_t alive = 0;
  for (game::PreyController* p : herd) alive += p->preyIsDead ? 0 : 1;
  state.counters["prey_alive"] = static_cast<double>(alive);
  state.counters["objects"] = static_cast<double>(scene.objectCount());
}
BENCHMARK(BM_LionWorldHunting40Fleeing)->Unit(benchmark::kMicrosecond);

// Extension level 3: every herd at the largest size it can have (a zebra
// herd refills to at most 10; the others keep what the scene gives them),
// all fleeing from the lion, which chases the nearest without biting.
void BM_LionWorldLevel3HerdsFullFleeing(benchmark::State& state) {
  constexpr int kFullZebraHerd = 10;
  sv::SetLogQuiet(true);
  auto game = bench::StartLionWorld("level3", 3);
  sv::Scene& scene = game->scene();
  auto* input = scene.Get<sv::ScriptedInput>();
  scene.Tick(1.f / 60.f, false);
  for (game::HerdManager* herd : scene.FindObjectsOfType<game::HerdManager>()) {
    const sv::Object* tmpl = herd->animal.get();
    if (!tmpl || herd->animals.empty()) continue;
    const sv::Vec3 at = herd->animals[0]->transform().position();
    for (int i = static_cast<int>(herd->animals.size()); i < kFullZebraHerd; ++i) {
      sv::Object* copy = scene.Instantiate(*tmpl, &herd->gameObject());
      copy->transform.SetPosition(
          at + sv::Vec3(static_cast<float>(i % 4) - 1.5f, 0.f, static_cast<float>(i / 4) * 1.5f));
      copy->SetActive(true);
      herd->animals.emplace_back(copy->GetComponent<game::PreyController>());
    }
  }
  scene.Tick(1.f / 60.f, false);
  std::vector<game::PreyController*> animals = scene.FindObjectsOfType<game::PreyController>();
  for (game::PreyController* p : animals) p->PreysRunAway();
  if (auto* attack = scene.FindObjectOfType<game::PlayerFirstSensor>()) attack->SetEnabled(false);
  sv::Object* lion = scene.Find("/Player");
  auto chase = [&] { input->SetJoystick(bench::TowardNearest(*lion, animals)); };
  for (int i = 0; i < 120; ++i) {
    chase();
    scene.Tick(1.f / 60.f, false);
  }
  for (auto _ : state) {
    chase();
    scene.Tick(1.f / 60.f, false);
  }
  state.counters["prey"] = static_cast<double>(animals.size());
  state.counters["objects"] = static_cast<double>(scene.objectCount());
}
BENCHMARK(BM_LionWorldLevel3HerdsFullFleeing)->Unit(benchmark::kMicrosecond);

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
