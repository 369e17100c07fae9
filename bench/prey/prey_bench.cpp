// Cost of one headless frame with a herd in flight: N prey made from the
// shipped zebra prefab (ground fitting, steering, animator, their kinematic
// bodies and triggers) running round their routes on a rolling terrain.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/math/random.h"
#include "engine/physics/physics.h"
#include "engine/render/render_types.h"
#include "engine/services/scene_services.h"
#include "game/prey/prey_controller.h"
#include "game/prey/register.h"

namespace game {
namespace {

// Builds a herd on rolling ground and times whole scene ticks while it runs. The constructor
// assembles terrain, camera, props and prey in a separate template, hands the roots to the scene,
// then ticks once, starts the flight and ticks 30 more frames, so timing begins with the herd
// already moving. The benchmark then times Tick alone and checks each prey once after the loop.
// The herd's raw pointers are taken before the handover and used after it, so they rely on the
// scene adopting those same objects.
struct Savanna {
  std::unique_ptr<sv::ContentLoader> content;
  sv::Scene scene;
  std::unique_ptr<sv::SceneServices> services;
  std::vector<PreyController*> herd;

  explicit Savanna(int preyCount) {
    sv::SetLogQuiet(true);
    sv::Random::InitState(3);
    sv::RegisterPhysicsTypes();
    sv::RegisterAnimTypes();
    sv::RegisterRenderTypes();
    RegisterPreyTypes();
    content = std::make_unique<sv::ContentLoader>(SAVANNA_CONTENT_DIR);
    sv::SceneServicesOptions o;
    o.contentDir = SAVANNA_CONTENT_DIR;
    o.content = content.get();
    services = sv::InstallSceneServices(scene, o);

    auto build = sv::Scene::MakeTemplate();
    constexpr int kCells = 96;
    std::vector<float> h(static_cast<size_t>((kCells + 1) * (kCells + 1)));
    for (int z = 0; z <= kCells; ++z) {
      for (int x = 0; x <= kCells; ++x) {
        // Heights are stored row by row along x, with 97 samples a side for 96 cells: x = 1, z = 1
        // lands at index 98.
        h[static_cast<size_t>(z * (kCells + 1) + x)] =
            1.5f * std::sin(x * 0.15f) * std::cos(z * 0.11f);
      }
    }
    sv::Object* ground = build->CreateObject("Terrain");
    // 96 cells of 2 units span 192, so a corner at -96 centres the ground on the origin.
    ground->transform.SetPosition(sv::Vec3(-96.f, 0.f, -96.f));
    ground->AddComponent<sv::TerrainCollider>()->SetHeights(kCells, kCells, 2.f, std::move(h));
    sv::Object* cam = build->CreateObject("MainCamera");
    cam->tag = "MainCamera";
    cam->transform.SetPosition(sv::Vec3(0.f, 15.f, -26.f));
    // Padding, so scene searches walk a world-sized list.
    for (int i = 0; i < 300; ++i) build->CreateObject("Prop");

    // One square route a herd of up to 16 shares, side by side.
    sv::Object* tmpl = content->Prefab("zebra");
    for (int i = 0; i < preyCount; ++i) {
      // Each 16 prey get their own square and each 64 a new row: i = 37 gives x = 2 * 40 - 60 =
      // 20, z = -40.
      sv::Vec3 centre(static_cast<float>((i / 16) % 4) * 40.f - 60.f, 0.f,
                      static_cast<float>(i / 64) * 40.f - 40.f);
      std::vector<sv::Object*> route;
      const sv::Vec3 corners[] = {{-12, 0, -12}, {-12, 0, 12}, {12, 0, 12}, {12, 0, -12}};
      for (const sv::Vec3& c : corners) {
        sv::Object* p = build->CreateObject("Point");
        p->transform.SetPosition(centre + c);
        route.push_back(p);
      }
      sv::Object* prey = build->Instantiate(*tmpl);
      // Slots 3 units apart, four to a row: i = 5 stands at (-1.5, -15) from the centre. Height 2
      // clears the terrain's 1.5 peak.
      prey->transform.SetPosition(centre + sv::Vec3(static_cast<float>(i % 4) * 3.f - 4.5f, 2.f,
                                                    static_cast<float>(i % 16 / 4) * 3.f - 18.f));
      auto* mover = prey->GetComponent<PreyController>();
      for (sv::Object* p : route) mover->targetPoints.emplace_back(p);
      herd.push_back(mover);
    }
    scene.AdoptRoots(*build);
    scene.Tick(1.f / 60.f, false);
    for (PreyController* m : herd) m->PreysRunAway();
    for (int i = 0; i < 30; ++i) scene.Tick(1.f / 60.f, false);
  }
  ~Savanna() { services.reset(); }
};

void BM_FleeingHerdFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Savanna w(n);
  for (auto _ : state) w.scene.Tick(1.f / 60.f, false);
  for (PreyController* m : w.herd) {
    // A halted or airborne prey would make the frame time describe some other workload, so the run
    // is reported as an error.
    if (m->inAir || m->currentSpeed < 2.5f) {
      state.SkipWithError("a prey stopped running or left the ground");
      break;
    }
  }
  sv::PhysicsStats st = w.services->physics->stats();
  state.counters["overlaps"] = static_cast<double>(st.overlaps);
  state.counters["colliders"] = static_cast<double>(st.colliders);
  state.counters["loose"] = static_cast<double>(st.looseTriggers);
  // Counts one prey in one frame as an item, so rates compare across herd sizes.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FleeingHerdFrame)->Arg(40)->Arg(160)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace game
