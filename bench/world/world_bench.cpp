// The lion world headless: one frame with the lion running, one with the
// lion hunting among 40 fleeing prey, one at the last extension level with
// every herd full and in flight, and loading the scene with its navigation
// mesh already cached.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/game_app.h"
#include "bench/common/frame_meter.h"
#include "engine/core/log.h"
#include "engine/input/scripted_input.h"
#include "engine/nav/navigation_world.h"
#include "game/avatar/player_controller.h"
#include "game/avatar/player_first_sensor.h"
#include "game/prey/herd_manager.h"
#include "game/prey/prey_controller.h"
#include "game/progression/game_manager.h"
#include "lion_world.h"

namespace {

std::unique_ptr<bench::BenchGame> MakeGame(const std::string& name) {
  return bench::StartLionWorld(name);
}

// Prey in flight: neither grazing nor walking.
size_t Running(const std::vector<game::PreyController*>& animals) {
  size_t n = 0;
  for (const auto* p : animals) n += !p->preyIsDead && !p->eating && !p->walking ? 1 : 0;
  return n;
}

void BM_LionWorldFrameRunning(benchmark::State& state) {
  sv::SetLogQuiet(true);
  auto game = MakeGame("frame");
  sv::Scene& scene = game->scene();
  auto* input = scene.Get<sv::ScriptedInput>();
  float angle = 0.f;
  auto steer = [&] {
    // Full deflection turning slowly: the lion runs in wide circles.
    angle += 0.01f;
    input->SetJoystick(sv::Vec2(std::sin(angle), std::cos(angle)));
  };
  // Running from the first frame: up to speed before the timing starts.
  for (int i = 0; i < 120; ++i) {
    steer();
    scene.Tick(1.f / 60.f, false);
  }
  sv::Object* player = scene.Find("/Player");
  auto* lion = player ? player->GetComponent<game::PlayerController>() : nullptr;
  if (!bench::Require(state, lion, "the lion world has no lion")) return;
  bench::FrameMeter meter;
  double speeds = 0;
  for (auto _ : state) {
    steer();
    meter.Measure([&] { scene.Tick(1.f / 60.f, false); });
    speeds += lion->currentSpeed;
  }
  meter.Report(state);
  state.counters["objects"] = static_cast<double>(scene.objectCount());
  const double mean = meter.frames() ? speeds / static_cast<double>(meter.frames()) : 0.0;
  state.counters["mean_speed"] = mean;
  bench::Require(state, mean > 0.5 * lion->maxSpeed, "the lion did not run");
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
  if (!bench::Require(state, !herd.empty(), "the lion world has no prey")) return;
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
  bench::FrameMeter meter;
  size_t fewestRunning = herd.size();
  for (auto _ : state) {
    chase();
    meter.Measure([&] { scene.Tick(1.f / 60.f, false); });
    fewestRunning = std::min(fewestRunning, Running(herd));
  }
  meter.Report(state);
  size_t alive = 0;
  for (game::PreyController* p : herd) alive += p->preyIsDead ? 0 : 1;
  state.counters["prey"] = static_cast<double>(herd.size());
  state.counters["prey_alive"] = static_cast<double>(alive);
  state.counters["fewest_fleeing"] = static_cast<double>(fewestRunning);
  state.counters["objects"] = static_cast<double>(scene.objectCount());
  bench::Require(state, herd.size() == 40, "the world does not hold 40 prey");
  // Those the lion has not bitten yet all flee.
  bench::Require(state, fewestRunning * 2 >= alive, "fewer than half the prey fled");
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
  bench::FrameMeter meter;
  size_t fewestRunning = animals.size();
  for (auto _ : state) {
    chase();
    meter.Measure([&] { scene.Tick(1.f / 60.f, false); });
    fewestRunning = std::min(fewestRunning, Running(animals));
  }
  meter.Report(state);
  size_t smallestHerd = 1000;
  for (game::HerdManager* herd : scene.FindObjectsOfType<game::HerdManager>()) {
    if (herd->animal.get() && !herd->animals.empty())
      smallestHerd = std::min(smallestHerd, herd->animals.size());
  }
  auto* gm = scene.FindObjectOfType<game::GameManager>();
  state.counters["prey"] = static_cast<double>(animals.size());
  state.counters["smallest_herd"] = static_cast<double>(smallestHerd);
  state.counters["fewest_fleeing"] = static_cast<double>(fewestRunning);
  state.counters["objects"] = static_cast<double>(scene.objectCount());
  bench::Require(state, gm && gm->extendShrineLevel == 3, "the world is not at extension level 3");
  bench::Require(state, smallestHerd >= kFullZebraHerd, "a herd is not full");
  bench::Require(state, fewestRunning == animals.size(), "not every animal fled all along");
}
BENCHMARK(BM_LionWorldLevel3HerdsFullFleeing)->Unit(benchmark::kMicrosecond);

void BM_LoadLionWorldCached(benchmark::State& state) {
  sv::SetLogQuiet(true);
  auto game = MakeGame("load");
  sv::Scene& scene = game->scene();
  scene.Tick(1.f / 60.f, false);  // the first run builds and caches the navigation mesh
  bool cached = true;
  for (auto _ : state) {
    scene.LoadSceneNow(1);
    scene.Tick(1.f / 60.f, false);  // Start and the first navigation step (mesh from the cache)
    const auto* nav = scene.Get<sv::NavigationWorld>();
    cached = cached && nav && nav->lastBuild().fromCache;
  }
  bench::Require(state, cached, "the navigation mesh was not loaded from its cache");
}
BENCHMARK(BM_LoadLionWorldCached)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
