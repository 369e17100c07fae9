// Lion-world frames at extension level 2 beside a hunterman: the lion stands
// still in his range while he shoots (his bullets in flight), with 0 or 12
// tribesmen around it that chase and strike. The lion is made too tough to
// die, so the fight goes on for the whole run.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/common/frame_meter.h"
#include "bench/world/lion_world.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/avatar/player_controller.h"
#include "game/scavengers/hunterman.h"
#include "game/scavengers/tribe_controller.h"

namespace {

void BM_LionWorldHuntermanAndTribesmen(benchmark::State& state) {
  sv::SetLogQuiet(true);
  auto game = bench::StartLionWorld("scavengers", 2);
  sv::Scene& scene = game->scene();
  sv::Object* player = scene.Find("/Player");
  const sv::Object* tribe = scene.Find("/Tribes/Tribesman");
  if (!bench::Require(state, player && tribe, "the lion world has no lion or no tribesman")) return;
  auto* lion = player->GetComponent<game::PlayerController>();
  lion->maxHealth = 1e9f;
  player->transform.SetPosition(sv::Vec3(-70.f, 0.f, -44.f));
  const int tribesmen = static_cast<int>(state.range(0));
  for (int i = 0; i < tribesmen; ++i) {
    const float a = 6.2832f * static_cast<float>(i) / static_cast<float>(tribesmen);
    const sv::Vec3 at(-70.f + 8.f * std::sin(a), 0.f, -44.f + 8.f * std::cos(a));
    scene.Instantiate(*tribe, at, sv::Quat(1, 0, 0, 0))->SetActive(true);
  }
  // Past the hunterman's turn and his first second: he shoots from here on.
  for (int i = 0; i < 180; ++i) scene.Tick(1.f / 60.f, false);
  bench::FrameMeter meter;
  for (auto _ : state) meter.Measure([&] { scene.Tick(1.f / 60.f, false); });
  meter.Report(state);
  const sv::Object* h = scene.Find("/Huntermans/Hunterman0");
  const auto* hunterman = h ? h->GetComponent<game::Hunterman>() : nullptr;
  const double around = bench::Active(scene.FindObjectsOfType<game::TribeController>());
  state.counters["shooting"] = hunterman && hunterman->shooting ? 1.0 : 0.0;
  state.counters["tribesmen"] = around;
  state.counters["objects"] = static_cast<double>(scene.objectCount());
  bench::Require(state, hunterman && hunterman->shooting, "the hunterman is not shooting");
  bench::Require(state, around >= tribesmen, "a tribesman is missing");
}
BENCHMARK(BM_LionWorldHuntermanAndTribesmen)->Arg(0)->Arg(12)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
