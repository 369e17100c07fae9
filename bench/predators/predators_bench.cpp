// The lion world headless at extension level 2 with three packs of five
// hyenas: two fighting the defender at its post and one the lion, none of
// them able to die, each frame of it; and the same world without them, so
// the packs' share of the frame is the difference.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/world/lion_world.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/avatar/player_controller.h"
#include "game/predators/danger_controller.h"
#include "game/predators/danger_fighter_controller.h"
#include "game/predators/danger_sensor.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// The world with the post's defender out, everyone made unkillable.
sv::Scene* World(std::unique_ptr<app::GameApp>& game, const std::string& name) {
  sv::SetLogQuiet(true);
  game = bench::StartLionWorld(name, 2);
  sv::Scene& scene = game->scene();
  scene.Tick(kFrame, false);
  if (sv::Object* post = scene.Find("/DangerFighterPost")) post->SetActive(true);
  if (sv::Object* d = scene.Find("/DangerFighterPost/DangerFighter")) d->SetActive(true);
  if (auto* d = scene.FindObjectOfType<game::DangerFighterController>()) d->maxHealth = 1e9f;
  if (auto* lion = scene.FindObjectOfType<game::PlayerController>()) {
    lion->maxHealth = 1e9f;
    lion->transform().SetPosition(sv::Vec3(40.f, 0.f, -10.f));
  }
  return &scene;
}

// Five copies of a pack template around `at`.
int Pack(sv::Scene& scene, const sv::Vec3& at, bool onTheLion) {
  const sv::Object* tmpl = scene.Find("/DangerTemplates/HavenHyenaWest");
  if (!tmpl) return 0;
  int made = 0;
  for (int i = 0; i < 5; ++i) {
    const float a = static_cast<float>(i) * 1.2566f;
    const sv::Vec3 p = at + sv::Vec3(3.f * std::cos(a), 0.f, 3.f * std::sin(a));
    sv::Object* h = scene.Instantiate(*tmpl, p, sv::Quat(1, 0, 0, 0));
    h->SetActive(true);
    if (auto* sensor = h->GetComponentInChildren<game::DangerSensor>()) {
      sensor->maxHealth = 1000000;
    }
    if (onTheLion) {
      if (auto* c = h->GetComponent<game::DangerController>()) c->AttackPlayer();
    }
    ++made;
  }
  return made;
}

void BM_LionWorldFrameThreePacksOfFiveFighting(benchmark::State& state) {
  std::unique_ptr<app::GameApp> game;
  sv::Scene& scene = *World(game, "packs");
  int hyenas = Pack(scene, sv::Vec3(64.f, 0.f, -30.f), false);
  hyenas += Pack(scene, sv::Vec3(58.f, 0.f, -32.f), false);
  hyenas += Pack(scene, sv::Vec3(42.f, 0.f, -10.f), true);
  if (hyenas != 15) {
    state.SkipWithError("the lion world has no pack template");
    return;
  }
  // Into the fight.
  for (int i = 0; i < 240; ++i) scene.Tick(kFrame, false);
  for (auto _ : state) scene.Tick(kFrame, false);
  int biting = 0;
  for (auto* c : scene.FindObjectsOfType<game::DangerController>()) biting += c->attacking;
  state.counters["hyenas"] = hyenas;
  state.counters["biting_at_end"] = biting;
  if (auto* d = scene.FindObjectOfType<game::DangerFighterController>()) {
    state.counters["defender_fighting"] = d->attacking;
  }
}
BENCHMARK(BM_LionWorldFrameThreePacksOfFiveFighting)->Unit(benchmark::kMicrosecond);

void BM_LionWorldFrameNoPacks(benchmark::State& state) {
  std::unique_ptr<app::GameApp> game;
  sv::Scene& scene = *World(game, "packs-none");
  for (int i = 0; i < 240; ++i) scene.Tick(kFrame, false);
  for (auto _ : state) scene.Tick(kFrame, false);
}
BENCHMARK(BM_LionWorldFrameNoPacks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
