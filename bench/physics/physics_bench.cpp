// One fixed step of a busy savanna: 300 dynamic bodies and 100 triggers on a
// 300 x 300 height field. Goal: at most 1 ms a step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"

namespace sv {
namespace {

float Hills(float x, float z) {
  return 3.f * std::sin(x * 0.05f) * std::cos(z * 0.04f) + 1.5f * std::sin(x * 0.13f + z * 0.07f);
}

TerrainCollider* AddTerrain(Scene& scene, int size) {
  Object* g = scene.CreateObject("Terrain");
  g->transform.SetPosition({-size * 0.5f, 0, -size * 0.5f});
  auto* t = g->AddComponent<TerrainCollider>();
  std::vector<float> h(static_cast<size_t>((size + 1) * (size + 1)));
  for (int z = 0; z <= size; ++z) {
    for (int x = 0; x <= size; ++x)
      h[static_cast<size_t>(z * (size + 1) + x)] =
          Hills(static_cast<float>(x), static_cast<float>(z));
  }
  t->SetHeights(size, size, 1.f, std::move(h));
  return t;
}

struct Savanna {
  Scene scene;
  std::unique_ptr<PhysicsWorld> physics = InstallPhysics(scene, UseContentPhysicsSettings());
  std::vector<Rigidbody*> bodies;

  explicit Savanna(int bodyCount = 300, int triggerCount = 100) {
    TerrainCollider* terrain = AddTerrain(scene, 300);
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> pos(-60.f, 60.f), unit(0.f, 1.f);
    for (int i = 0; i < bodyCount; ++i) {
      Object* o = scene.CreateObject("Body" + std::to_string(i));
      float x = pos(rng), z = pos(rng);
      o->transform.SetPosition({x, terrain->SampleHeight(x, z) + 1.f + 2.f * unit(rng), z});
      switch (i % 3) {
        case 0:
          o->AddComponent<BoxCollider>()->size = Vec3(0.6f + unit(rng));
          break;
        case 1:
          o->AddComponent<SphereCollider>()->radius = 0.3f + 0.4f * unit(rng);
          break;
        default: {
          auto* c = o->AddComponent<CapsuleCollider>();
          c->radius = 0.3f;
          c->height = 1.4f;
          c->direction = 2;
        }
      }
      bodies.push_back(o->AddComponent<Rigidbody>());
    }
    // Half the triggers stand still (zones), half ride on kinematic bodies (sensors).
    for (int i = 0; i < triggerCount; ++i) {
      Object* o = scene.CreateObject("Trigger" + std::to_string(i));
      float x = pos(rng), z = pos(rng);
      o->transform.SetPosition({x, terrain->SampleHeight(x, z) + 0.5f, z});
      if (i % 2 == 0) {
        auto* b = o->AddComponent<BoxCollider>();
        b->size = {4, 2, 4};
        b->isTrigger = true;
      } else {
        auto* s = o->AddComponent<SphereCollider>();
        s->radius = 1.5f;
        s->isTrigger = true;
        o->AddComponent<Rigidbody>()->isKinematic = true;
      }
    }
  }
  void Step() { scene.Tick(0.02f, false); }
};

// Arg 0: every body kept awake (the worst case); arg 1: bodies left to settle
// and sleep as they would. Each run times the same 500 steps after the same
// landing, so runs compare step for step; the machine's noise shows in the
// spread of the repetitions and their minimum.
void BM_FixedStep300Bodies100Triggers(benchmark::State& state) {
  SetLogQuiet(true);
  Savanna s(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  bool keepAwake = state.range(0) == 0;
  for (int i = 0; i < (keepAwake ? 100 : 400); ++i) s.Step();  // land first
  for (auto _ : state) {
    if (keepAwake) {
      for (Rigidbody* rb : s.bodies) rb->WakeUp();
    }
    s.Step();
  }
  PhysicsStats st = s.physics->stats();
  state.counters["overlaps"] = static_cast<double>(st.overlaps);
  state.counters["contacts"] = static_cast<double>(st.contacts);
  size_t sleeping = 0;
  for (Rigidbody* rb : s.bodies) sleeping += rb->IsSleeping() ? 1 : 0;
  state.counters["sleeping"] = static_cast<double>(sleeping);
  // The world of the arguments: every body and trigger (and the ground)
  // there, all awake or some asleep as asked.
  if (st.colliders != static_cast<size_t>(state.range(1) + state.range(2) + 1)) {
    state.SkipWithError("a body or a trigger is missing");
  } else if (keepAwake ? sleeping != 0 : (state.range(1) > 0 && sleeping == 0)) {
    state.SkipWithError(keepAwake ? "a body fell asleep" : "no body settled to sleep");
  }
}
BENCHMARK(BM_FixedStep300Bodies100Triggers)
    ->Args({0, 300, 100})
    ->Args({1, 300, 100})
    ->Args({0, 300, 0})
    ->Args({0, 0, 100})
    ->Iterations(500)
    ->Repetitions(6)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) {
                          return *std::min_element(v.begin(), v.end());
                        })
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// The bodies falling onto the ground and tumbling: the busiest steps.
void BM_FixedStepWhileLanding(benchmark::State& state) {
  SetLogQuiet(true);
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<Savanna>();
    s->Step();
    state.ResumeTiming();
    for (int i = 0; i < 100; ++i) s->Step();
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_FixedStepWhileLanding)->Unit(benchmark::kMillisecond)->Iterations(3);

// A ground ray, as every animal casts each step.
void BM_GroundRay(benchmark::State& state) {
  Scene scene;
  auto physics = InstallPhysics(scene, UseContentPhysicsSettings());
  AddTerrain(scene, 300);
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> pos(-140.f, 140.f);
  RaycastHit hit;
  for (auto _ : state) {
    float x = pos(rng), z = pos(rng);
    benchmark::DoNotOptimize(physics->Raycast({x, 20, z}, {0, -1, 0}, 40.f, 1, hit));
  }
}
BENCHMARK(BM_GroundRay)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sv
