// The lion world headless at extension level 2 with three packs of five
// hyenas: two fighting the defender at its post and one the lion, none of
// them able to die, each frame of it; and the same world without them, so
// the packs' share of the frame is the difference.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/common/frame_meter.h"
#include "bench/world/lion_world.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/avatar/player_controller.h"
#include "game/core/spawner.h"
#include "game/predators/danger_controller.h"
#include "game/predators/danger_fighter_controller.h"
#include "game/predators/danger_sensor.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// The world with the post's defender out, everyone made unkillable.
sv::Scene* World(std::unique_ptr<bench::BenchGame>& game, const std::string& name) {
  sv::SetLogQuiet(true);
  game = bench::StartLionWorld(name, 2);
  sv::Scene& scene = game->scene();
  scene.Tick(kFrame, false);
  // Only the packs a case makes: the level's own spawners (of packs at the
  // haven and of hyenas after the herds) stay quiet.
  for (auto* spawner : scene.FindObjectsOfType<game::Spawner>()) spawner->SetEnabled(false);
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
  std::unique_ptr<bench::BenchGame> game;
  sv::Scene& scene = *World(game, "packs");
  int hyenas = Pack(scene, sv::Vec3(64.f, 0.f, -30.f), false);
  hyenas += Pack(scene, sv::Vec3(58.f, 0.f, -32.f), false);
  hyenas += Pack(scene, sv::Vec3(42.f, 0.f, -10.f), true);
  if (!bench::Require(state, hyenas == 15, "the lion world has no pack template")) return;
  // Into the fight.
  for (int i = 0; i < 240; ++i) scene.Tick(kFrame, false);
  bench::FrameMeter meter;
  for (auto _ : state) meter.Measure([&] { scene.Tick(kFrame, false); });
  meter.Report(state);
  int biting = 0;
  for (auto* c : scene.FindObjectsOfType<game::DangerController>()) biting += c->attacking;
  auto* defender = scene.FindObjectOfType<game::DangerFighterController>();
  state.counters["hyenas"] = bench::Active(scene.FindObjectsOfType<game::DangerController>());
  state.counters["biting_at_end"] = biting;
  state.counters["defender_fighting"] = defender && defender->attacking ? 1 : 0;
  bench::Require(state, state.counters["hyenas"] == hyenas, "a hyena left the fight");
  bench::Require(state, biting > 0, "no hyena is fighting");
  bench::Require(state, defender && defender->attacking, "the defender is not fighting");
}
BENCHMARK(BM_LionWorldFrameThreePacksOfFiveFighting)->Unit(benchmark::kMicrosecond);

void BM_LionWorldFrameNoPacks(benchmark::State& state) {
  std::unique_ptr<bench::BenchGame> game;
  sv::Scene& scene = *World(game, "packs-none");
  for (int i = 0; i < 240; ++i) scene.Tick(kFrame, false);
  bench::FrameMeter meter;
  for (auto _ : state) meter.Measure([&] { scene.Tick(kFrame, false); });
  meter.Report(state);
  const double hyenas = bench::Active(scene.FindObjectsOfType<game::DangerController>());
  state.counters["hyenas"] = hyenas;
  bench::Require(state, hyenas == 0, "a pack came");
}
BENCHMARK(BM_LionWorldFrameNoPacks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
