// Navigation on a 300 x 300 terrain with obstacles: building the mesh (report),
// loading it from the cache (goal: at most 20 ms) and 200 agents crossing it
// (goal: at most 1 ms a frame).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/nav/nav.h"
#include "engine/nav/nav_build.h"
#include "engine/physics/physics.h"
#include "engine/services/scene_services.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

float Hills(float x, float z) {
  return 3.f * std::sin(x * 0.05f) * std::cos(z * 0.04f) + 1.5f * std::sin(x * 0.13f + z * 0.07f);
}

struct Plains {
  Scene scene;
  std::unique_ptr<SceneServices> services;
  NavigationWorld* nav = nullptr;
  TerrainCollider* terrain = nullptr;

  explicit Plains(const std::string& dataDir) {
    // Only physics (the colliders the mesh is built from) and navigation.
    SceneServicesOptions o;
    o.dataDir = dataDir;
    o.withUi = o.withAnim = o.withAudio = o.withSdk = o.withMaterials = false;
    services = InstallSceneServices(scene, o);
    nav = services->navigation.get();
    Object* g = scene.CreateObject("Terrain");
    g->transform.SetPosition({-150, 0, -150});
    terrain = g->AddComponent<TerrainCollider>();
    std::vector<float> h(301 * 301);
    for (int z = 0; z <= 300; ++z) {
      for (int x = 0; x <= 300; ++x)
        h[static_cast<size_t>(z * 301 + x)] = Hills(static_cast<float>(x), static_cast<float>(z));
    }
    terrain->SetHeights(300, 300, 1.f, std::move(h));
    // Rocks and thickets.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-130.f, 130.f), size(2.f, 6.f);
    for (int i = 0; i < 120; ++i) {
      Object* o = scene.CreateObject("Rock" + std::to_string(i));
      float x = pos(rng), z = pos(rng);
      o->transform.SetPosition({x, terrain->SampleHeight(x, z), z});
      o->transform.SetRotation(Euler(0, 37.f * static_cast<float>(i), 0));
      o->AddComponent<BoxCollider>()->size = {size(rng), 4.f, size(rng)};
    }
    scene.CreateObject("Navigation")->AddComponent<NavMeshSurface>();
  }
};

fs::path TempDir() {
  fs::path p = fs::temp_directory_path() / ("sv-nav-bench-" + std::to_string(::getpid()));
  fs::create_directories(p);
  return p;
}

// Arg: build threads (1, or every core).
void BM_BuildNavMesh300(benchmark::State& state) {
  SetLogQuiet(true);
  Plains p("");
  NavMeshSurface* s = p.scene.FindObjectOfType<NavMeshSurface>();
  TriangleSoup soup;
  p.scene.ForEachObject([&](Object& o) {
    if (auto* c = o.GetComponent<Collider>()) c->AppendTriangles(soup);
  });
  nav::BuildSettings bs;
  bs.agentRadius = s->agentRadius;
  bs.cellSize = s->cellSize;
  bs.cellHeight = s->cellHeight;
  int threads = state.range(0) > 0 ? static_cast<int>(state.range(0))
                                   : static_cast<int>(std::thread::hardware_concurrency());
  nav::MeshData data;
  for (auto _ : state) benchmark::DoNotOptimize(nav::BuildMesh(soup, bs, data, threads));
  int polys = 0;
  size_t bytes = 0;
  for (auto& t : data.tiles) {
    polys += reinterpret_cast<const dtMeshHeader*>(t.data.data())->polyCount;
    bytes += t.data.size();
  }
  state.counters["threads"] = threads;
  state.counters["tiles"] = static_cast<double>(data.tiles.size());
  state.counters["polys"] = polys;
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["triangles"] = static_cast<double>(soup.indices.size() / 3);
  if (data.tiles.empty() || polys == 0) state.SkipWithError("the mesh came out empty");
}
BENCHMARK(BM_BuildNavMesh300)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

// From the scene's colliders to a ready mesh, with a good cache on disk:
// gathering, hashing, reading, checking and adding the tiles.
void BM_LoadNavMeshFromCache300(benchmark::State& state) {
  SetLogQuiet(true);
  fs::path dir = TempDir();
  Plains p(dir.string());
  p.nav->Build();  // writes the cache
  for (auto _ : state) {
    p.nav->Build();
    if (!p.nav->lastBuild().fromCache) state.SkipWithError("cache not used");
  }
  state.counters["tiles"] = p.nav->lastBuild().tiles;
  state.counters["cacheMB"] =
      static_cast<double>(fs::file_size(p.nav->lastBuild().cacheFile)) / 1e6;
  fs::remove_all(dir);
}
BENCHMARK(BM_LoadNavMeshFromCache300)->Unit(benchmark::kMillisecond);

// 200 agents crossing the plains; one frame of the scene (physics step
// included) per iteration.
void BM_Crowd200Crossing(benchmark::State& state) {
  SetLogQuiet(true);
  fs::path dir = TempDir();
  Plains p(dir.string());
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> across(-120.f, 120.f), side(110.f, 130.f);
  std::vector<NavAgent*> agents;
  for (int i = 0; i < state.range(0); ++i) {
    Object* o = p.scene.CreateObject("Gnu" + std::to_string(i));
    float x = across(rng), z = -side(rng);
    o->transform.SetPosition({x, p.terrain->SampleHeight(x, z), z});
    agents.push_back(o->AddComponent<NavAgent>());
  }
  p.scene.Tick(1.f / 60.f, false);  // builds the mesh, places the agents
  for (NavAgent* a : agents) a->SetDestination({across(rng), 0, side(rng)});
  for (int i = 0; i < 30; ++i) p.scene.Tick(1.f / 60.f, false);  // paths worked out
  for (auto _ : state) p.scene.Tick(1.f / 60.f, false);
  int moving = 0;
  for (NavAgent* a : agents) moving += a->hasPath() ? 1 : 0;
  state.counters["onMesh"] = static_cast<double>(
      std::count_if(agents.begin(), agents.end(), [](NavAgent* a) { return a->isOnNavMesh(); }));
  state.counters["moving"] = moving;
  if (state.counters["onMesh"] != static_cast<double>(agents.size()) ||
      moving != static_cast<int>(agents.size())) {
    state.SkipWithError("an agent is off the mesh or has no path");
  }
  fs::remove_all(dir);
}
// Arg: agents (0 shows what the frame costs without them).
BENCHMARK(BM_Crowd200Crossing)->Arg(200)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(1500);

}  // namespace
}  // namespace sv
