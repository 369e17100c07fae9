// The lion world at extension level 3 with every animal copied to 1, 4, 16
// and 64 times its number: copies packed into their herds (a few units from
// their original) or spread over the map, the herds grazing while the lion
// waits (calm) or all in flight with the lion after them (fleeing). Each case reports the heap
// allocations of a frame and its frame time over the 1x frame of the same
// layout and mode, measured in the same run (thread CPU time). Under valgrind
// every case runs 60 frames and only they are collected: scripts/bench-scale
// gives the ratios of their instruction counts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <random>

#include "app/game_app.h"
#include "bench/common/frame_meter.h"
#include "engine/core/log.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/terrain_collider.h"
#include "game/avatar/player_first_sensor.h"
#include "game/prey/prey_controller.h"
#include "lion_world.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr float kClearOfTheLion = 25.f;
enum Layout { kPacked, kSpread };
enum Mode { kCalm, kFleeing };

// Mean frame time of the 1x case of each layout and mode in this run.
std::map<int, double>& BaseTimes() {
  static std::map<int, double> times;
  return times;
}

void BM_LionWorldScaled(benchmark::State& state) {
  const int times = static_cast<int>(state.range(0));
  const auto layout = static_cast<Layout>(state.range(1));
  const auto mode = static_cast<Mode>(state.range(2));
  sv::SetLogQuiet(true);
  auto game = bench::StartLionWorld(
      "scale-" + std::to_string(times) + "-" + std::to_string(layout) + std::to_string(mode), 3);
  sv::Scene& scene = game->scene();
  auto* input = scene.Get<sv::ScriptedInput>();
  scene.Tick(kFrame, false);
  std::vector<game::PreyController*> animals = scene.FindObjectsOfType<game::PreyController>();
  sv::Object* lion = scene.Find("/Player");
  if (!bench::Require(state, !animals.empty() && lion, "the lion world has no prey or no lion"))
    return;
  // The map the spread copies stand on: the box of the herds, widened.
  sv::Vec3 lo(1e9f), hi(-1e9f);
  for (auto* a : animals) {
    lo = glm::min(lo, a->transform().position());
    hi = glm::max(hi, a->transform().position());
  }
  lo -= sv::Vec3(20.f);
  hi += sv::Vec3(20.f);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(0.f, 1.f);
  const size_t originals = animals.size();
  for (size_t i = 0; i < originals; ++i) {
    sv::Object& original = animals[i]->gameObject();
    sv::Transform* parent = original.transform.parent();
    for (int k = 1; k < times; ++k) {
      sv::Object* copy = scene.Instantiate(original, parent ? &parent->gameObject() : nullptr);
      sv::Vec3 at = original.transform.position();
      if (layout == kPacked) {
        at += sv::Vec3(6.f * unit(rng) - 3.f, 0.f, 6.f * unit(rng) - 3.f);
      } else {
        // Anywhere on the map but beside the lion, whose presence alarms a herd.
        do {
          at = sv::Vec3(lo.x + (hi.x - lo.x) * unit(rng), at.y, lo.z + (hi.z - lo.z) * unit(rng));
        } while (glm::distance(at, lion->transform.position()) < kClearOfTheLion);
      }
      copy->transform.SetPosition(at);
      animals.push_back(copy->GetComponent<game::PreyController>());
    }
  }
  scene.Tick(kFrame, false);
  if (mode == kFleeing) {
    for (auto* p : animals) p->PreysRunAway();
  }
  // The lion hunts but never bites: a kill, its corpse and the herd's
  // refill are not steady frames. Its attack range still meets the prey.
  if (auto* attack = scene.FindObjectOfType<game::PlayerFirstSensor>()) attack->SetEnabled(false);
  // Calm: the lion waits at home. Fleeing: it runs after the nearest animal.
  auto steer = [&] {
    if (mode == kFleeing) input->SetJoystick(bench::TowardNearest(*lion, animals));
  };
  for (int i = 0; i < 240; ++i) {
    steer();
    scene.Tick(kFrame, false);
  }
  bench::FrameMeter meter;
  for (auto _ : state) {
    steer();
    meter.Measure([&] { scene.Tick(kFrame, false); });
  }
  const int kind = layout * 2 + mode;
  double mean = meter.meanSeconds();
  if (times == 1) BaseTimes()[kind] = mean;
  auto base = BaseTimes().find(kind);
  meter.Report(state);
  state.counters["ratio_to_1x"] =
      base != BaseTimes().end() && base->second > 0.0 ? mean / base->second : 0.0;
  size_t alive = 0, running = 0;
  for (auto* p : animals) {
    alive += p->preyIsDead ? 0 : 1;
    running += !p->preyIsDead && !p->eating && !p->walking ? 1 : 0;
  }
  state.counters["animals"] = static_cast<double>(animals.size());
  state.counters["alive"] = static_cast<double>(alive);
  state.counters["running"] = static_cast<double>(running);
  // The world the case's name says: every copy there and alive, the herds
  // in flight or grazing.
  bench::Require(state, animals.size() == originals * static_cast<size_t>(times),
                 "a copy of an animal is missing");
  bench::Require(state, alive == animals.size(), "an animal died");
  if (mode == kFleeing) {
    bench::Require(state, running * 2 >= animals.size(), "fewer than half the animals flee");
  } else {
    bench::Require(state, running * 10 <= animals.size(), "more than a tenth of the animals run");
  }
}
// 1x first within each layout and mode: the larger cases divide by it.
BENCHMARK(BM_LionWorldScaled)
    ->ArgNames({"times", "spread", "fleeing"})
    ->ArgsProduct({{1, 4, 16, 64}, {kPacked, kSpread}, {kCalm, kFleeing}})
    ->Apply(bench::SameFramesUnderValgrind)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
