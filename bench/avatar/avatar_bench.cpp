// Cost of the shared ground fitting: N walkers on a rolling terrain, each
// fitting, falling-checking and moving once a frame as prey do, and one lion
// stepping under the joystick. Reported per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/services/scene_services.h"
#include "engine/ui/joystick.h"
#include "game/avatar/player_controller.h"
#include "game/core/ground_fitter.h"
#include "game/progression/game_manager.h"

namespace game {
namespace {

// A walker that circles: what a prey's frame costs without its steering.
class BenchWalker : public GroundFitter {
  SV_COMPONENT(BenchWalker)
  void Start() override {
    StartFitting();
    MoveForward = true;
    currentSpeed = 3.f;
  }
  void Update() override {
    RotationOffset += 20.f * Time().deltaTime;
    if (fittingEnabled) FitToGround();
    HandleGravity();
    HandleTransforming();
  }
};
void BenchWalker::Describe(sv::TypeBuilder<BenchWalker>& t) { t.Inherit<GroundFitter>(); }

struct World {
  sv::Scene scene;
  std::unique_ptr<sv::SceneServices> services;
  sv::InputModule* input = nullptr;

  World() {
    sv::SetLogQuiet(true);
    services = sv::InstallSceneServices(scene);
    input = services->input.get();
    constexpr int kCells = 128;
    std::vector<float> h(static_cast<size_t>((kCells + 1) * (kCells + 1)));
    for (int z = 0; z <= kCells; ++z) {
      for (int x = 0; x <= kCells; ++x) {
        h[static_cast<size_t>(z * (kCells + 1) + x)] =
            1.5f * std::sin(x * 0.15f) * std::cos(z * 0.11f);
      }
    }
    sv::Object* ground = scene.CreateObject("Terrain");
    ground->transform.SetPosition(sv::Vec3(-64.f, 0.f, -64.f));
    ground->AddComponent<sv::TerrainCollider>()->SetHeights(kCells, kCells, 1.f, std::move(h));
    sv::Object* cam = scene.CreateObject("MainCamera");
    cam->tag = "MainCamera";
    cam->transform.SetPosition(sv::Vec3(0.f, 13.5f, -11.f));
    // Padding, so scene searches have a realistic number of objects to walk.
    for (int i = 0; i < 300; ++i) scene.CreateObject("Prop");
  }
  ~World() { services.reset(); }
};

void BM_GroundFittedWalkersFrame(benchmark::State& state) {
  World w;
  const int n = static_cast<int>(state.range(0));
  std::vector<BenchWalker*> walkers;
  for (int i = 0; i < n; ++i) {
    sv::Object* o = w.scene.CreateObject("Walker");
    o->transform.SetPosition(sv::Vec3((i % 16) * 6.f - 48.f, 2.f, (i / 16) * 6.f - 48.f));
    walkers.push_back(o->AddComponent<BenchWalker>());
    walkers.back()->YOffset = 0.3f;
  }
  for (int i = 0; i < 10; ++i) w.scene.Tick(1.f / 60.f, false);
  for (auto _ : state) w.scene.Tick(1.f / 60.f, false);
  state.SetItemsProcessed(state.iterations() * n);
  for (const BenchWalker* walker : walkers) {
    if (walker->inAir || walker->currentSpeed <= 0.f) {
      state.SkipWithError("a walker left the ground or stopped");
      break;
    }
  }
}
BENCHMARK(BM_GroundFittedWalkersFrame)->Arg(1)->Arg(16)->Arg(64)->Arg(256);

void BM_LionPhysicsStep(benchmark::State& state) {
  World w;
  w.scene.CreateObject("GameManager")->AddComponent<GameManager>();
  auto* stick = w.scene.CreateObject("Joystick")->AddComponent<sv::Joystick>();
  sv::Object* player = w.scene.CreateObject("Player");
  player->transform.SetPosition(sv::Vec3(0.f, 2.f, 0.f));
  auto* lion = player->AddComponent<PlayerController>();
  lion->joystick = stick;
  lion->LookAheadRaycast = 1.f;
  // The stick points across the way home, so the lion runs rings round the
  // middle of the terrain.
  auto step = [&] {
    sv::Vec3 p = player->transform.position();
    float home = std::atan2(-p.x, -p.z) + 1.3f;
    w.input->input().scripted().SetJoystick(sv::Vec2(std::sin(home), std::cos(home)));
    w.scene.Tick(0.02f, false);  // one physics step
  };
  for (int i = 0; i < 10; ++i) step();
  for (auto _ : state) step();
  if (lion->inAir) state.SkipWithError("the lion left the terrain");
}
BENCHMARK(BM_LionPhysicsStep);

}  // namespace
}  // namespace game
