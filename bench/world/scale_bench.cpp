// The lion world at extension level 3 with every animal copied to 1, 4 and
// 16 times its number: copies packed into their herds (a few units from
// their original) or spread over the map, the herds grazing while the lion
// waits (calm) or all in flight with the lion after them (fleeing). Each case reports the heap
// allocations of a frame and its frame time over the 1x frame of the same
// layout and mode, measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <random>

#include "app/game_app.h"
#include "engine/core/log.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/terrain_collider.h"
#include "game/avatar/player_first_sensor.h"
#include "game/prey/prey_controller.h"
#include "lion_world.h"

// Every heap allocation of the program passes here; the frames count theirs.
namespace {
std::atomic<bool> g_counting{false};
std::atomic<size_t> g_allocs{0};
void* Allocate(size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* AllocateAligned(size_t n, std::align_val_t a) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocs.fetch_add(1, std::memory_order_relaxed);
  size_t align = static_cast<size_t>(a);
  if (void* p = std::aligned_alloc(align, (std::max<size_t>(n, 1) + align - 1) / align * align))
    return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void* operator new(size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new[](size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

constexpr float kFrame = 1.f / 60.f;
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
  if (animals.empty() || !lion) {
    state.SkipWithError("the lion world has no prey or no lion");
    return;
  }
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
        at = sv::Vec3(lo.x + (hi.x - lo.x) * unit(rng), at.y, lo.z + (hi.z - lo.z) * unit(rng));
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
  size_t frames = 0, allocs = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    steer();
    size_t before = g_allocs.load();
    g_counting = true;
    auto t0 = std::chrono::steady_clock::now();
    scene.Tick(kFrame, false);
    auto t1 = std::chrono::steady_clock::now();
    g_counting = false;
    allocs += g_allocs.load() - before;
    seconds += std::chrono::duration<double>(t1 - t0).count();
    ++frames;
  }
  const int kind = layout * 2 + mode;
  double mean = frames ? seconds / static_cast<double>(frames) : 0.0;
  if (times == 1) BaseTimes()[kind] = mean;
  auto base = BaseTimes().find(kind);
  state.counters["animals"] = static_cast<double>(animals.size());
  state.counters["allocs_per_frame"] =
      frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  state.counters["frame_us"] = mean * 1e6;
  state.counters["ratio_to_1x"] =
      base != BaseTimes().end() && base->second > 0.0 ? mean / base->second : 0.0;
  size_t alive = 0;
  for (auto* p : animals) alive += p->preyIsDead ? 0 : 1;
  state.counters["alive"] = static_cast<double>(alive);
}
// 1x first within each layout and mode: the larger cases divide by it.
BENCHMARK(BM_LionWorldScaled)
    ->ArgNames({"times", "spread", "fleeing"})
    ->ArgsProduct({{1, 4, 16, 64}, {kPacked, kSpread}, {kCalm, kFleeing}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
