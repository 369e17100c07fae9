// A world left running for half an hour at its last extension level, in
// both worlds: the threats come at their level's rate while the player
// circles near the start (brought back to life whenever it falls, so that
// the spawners never rest). The frame after the half hour is timed, and set
// against the frame at the start of the same run: "ratio" must stay within
// 1.5. The "uncapped" cases lift the caps (to the most content may set) and
// keep idle copies, for comparison with a world that keeps every copy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

#include "bench/world/lion_world.h"
#include "engine/core/log.h"
#include "engine/input/scripted_input.h"
#include "game/avatar/player_controller.h"
#include "game/core/spawner.h"
#include "game/predators/danger_controller.h"
#include "game/scavengers/tribe_controller.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// In a data folder of the run's own.
std::unique_ptr<bench::BenchGame> StartWorld(bool croc) {
  const std::string s = croc ? "Croc" : "";
  bench::SavedInts saved;
  if (croc) {
    saved = {{"LevelNumber", 2},
             {"CrocLevelIsUnlocked", 1},
             {"MotherTutCroc", 1},
             {"DangerManagerIsEnabled", 1}};
  } else {
    saved = {{"ArrowTargetIndex", 10}};
  }
  for (const char* station : {"Stone", "Breed", "Shrine"}) {
    saved.emplace_back(std::string(station) + "Unlocked" + s, 1);
    saved.emplace_back(std::string(station) + "Amount" + s, 50);
  }
  saved.emplace_back("PowerAmount" + s, 300);
  saved.emplace_back("ExtendShrineLevel" + s, 3);
  // The packs come only while the haven holds meat to take.
  saved.emplace_back("MeatCountZebra" + s, 40);
  return bench::StartWorld(croc ? "long-croc" : "long-lion", croc ? 2 : 1, saved);
}

// One frame of the long game: the stick turns slowly, and a fallen player
// is revived where it lies.
struct Player {
  sv::ScriptedInput* input;
  game::PlayerController* lion;
  float angle = 0.f;
  void Frame(sv::Scene& scene) {
    angle += 0.004f;
    input->SetJoystick(sv::Vec2(std::sin(angle), std::cos(angle)));
    if (lion && lion->isDead()) lion->Revive();
    scene.Tick(kFrame, false);
  }
};

// The mean wall time of `frames` frames, in microseconds.
double TimeFrames(sv::Scene& scene, Player& p, int frames) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) p.Frame(scene);
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(t1 - t0).count() / frames;
}

void BM_WorldAfterHalfAnHourAtLevel3(benchmark::State& state) {
  sv::SetLogQuiet(true);
  const bool croc = state.range(0) == 1;
  const bool uncapped = state.range(1) == 1;
  state.SetLabel(std::string(croc ? "croc" : "lion") + (uncapped ? " uncapped" : ""));
  auto game = StartWorld(croc);
  sv::Scene& scene = game->scene();
  if (uncapped) {
    for (game::Spawner* s : scene.FindObjectsOfType<game::Spawner>()) {
      s->maxAlive = game::Spawner::kMaxCap;
      s->idleSeconds = 1e9f;
    }
  }
  Player p{scene.Get<sv::ScriptedInput>(), scene.FindObjectOfType<game::PlayerController>()};
  // The start: the first threats on their way.
  for (int i = 0; i < 10 * 60; ++i) p.Frame(scene);
  const double startUs = TimeFrames(scene, p, 20 * 60);
  // The half hour.
  for (int i = 0; i < 30 * 60 * 60; ++i) p.Frame(scene);
  const auto t0 = std::chrono::steady_clock::now();
  int64_t frames = 0;
  for (auto _ : state) {
    p.Frame(scene);
    ++frames;
  }
  const double endUs =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() /
      static_cast<double>(std::max<int64_t>(frames, 1));
  // What the name says: the last level, every threat spawner at work, and
  // no more copies alive than their caps.
  int spawners = 0, alive = 0, cap = 0;
  for (const game::Spawner* s : scene.FindObjectsOfType<game::Spawner>()) {
    ++spawners;
    alive += s->Alive();
    cap += s->maxAlive;
  }
  if (spawners < 2 || alive > cap) {
    state.SkipWithError("the world is not the last level's, or its threats are past their caps");
    return;
  }
  auto active = [](const auto& list) {
    double n = 0;
    for (const auto* c : list) n += c->gameObject().activeInHierarchy() ? 1 : 0;
    return n;
  };
  state.counters["spawners"] = spawners;
  state.counters["threats_alive"] = alive;
  state.counters["threats_cap"] = cap;
  state.counters["predators"] = active(scene.FindObjectsOfType<game::DangerController>());
  state.counters["tribesmen"] = active(scene.FindObjectsOfType<game::TribeController>());
  state.counters["objects"] = static_cast<double>(scene.objectCount());
  state.counters["start_us"] = startUs;
  state.counters["ratio"] = endUs / startUs;
}
BENCHMARK(BM_WorldAfterHalfAnHourAtLevel3)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

}  // namespace
