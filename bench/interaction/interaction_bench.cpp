// Cost of the lion's power streams: N collections counting into the wallet
// with their screen icons flying, plus a station flow with its world icons,
// all running at once. Reported per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/services/scene_services.h"
#include "game/interaction/player_second_sensor.h"
#include "game/progression/game_manager.h"

namespace game {
namespace {

// Builds a small world once and then holds its streams open while frames are timed. The
// constructor wires a GameManager, a sensor and its icon pools together in a template, moves them
// into the scene and runs one frame. The benchmark loop then restarts whichever stream has ended,
// ticks the scene by a fixed step and counts the frames that end with both streams up. The
// sensor's two flags, collectingPower and givingPower, drive the restarts and the final check
// alike.
class Bench {
 public:
  Bench() {
    sv::SetLogQuiet(true);
    // The UI and the tweens the streams run on; the idle rest would add its
    // own frame cost to the figure.
    sv::SceneServicesOptions o;
    o.withAudio = o.withSdk = o.withPhysics = o.withNavigation = o.withMaterials = false;
    services = sv::InstallSceneServices(scene, o);
    services->store().SetInt("PowerAmount", 1000000);
    auto build = sv::Scene::MakeTemplate();
    gm = build->CreateObject("GameManager")->AddComponent<GameManager>();
    sv::Object* cam = build->CreateObject("MainCamera");
    cam->tag = "MainCamera";
    cam->transform.SetPosition(sv::Vec3(0.f, 13.5f, -11.f));
    cam->transform.SetRotation(sv::Euler(sv::Vec3(45.f, 0.f, 0.f)));
    cam->AddComponent<sv::Camera>();
    sv::Object* lion = build->CreateObject("Player");
    sensor = build->CreateObject("PlayerSecondSensor", lion)->AddComponent<PlayerSecondSensor>();
    gm->playerSecondSensor = sensor;
    sv::Object* mouth = build->CreateObject("Mouth", lion);
    sensor->lionMouth = mouth;
    sv::Object* hud = build->CreateObject("Canvas");
    hud->AddComponent<sv::Canvas>();
    sv::Object* counter = build->CreateObject("PowerIcon", hud);
    sensor->powerIconUI = counter->AddComponent<sv::RectTransform>();
    for (int i = 0; i < 12; ++i) {
      sv::Object* o = build->CreateObject("Icon" + std::to_string(i), hud);
      o->SetActive(false);
      sensor->powerIcons.push_back(o->AddComponent<sv::RectTransform>());
      o->AddComponent<sv::Image>();
    }
    for (int i = 0; i < 8; ++i) {
      sv::Object* o = build->CreateObject("Icon3D" + std::to_string(i));
      o->SetActive(false);
      sensor->powerIcons3D.push_back(o);
    }
    source = build->CreateObject("Haven");
    source->transform.SetPosition(sv::Vec3(0.f, 0.f, -10.f));
    station = build->CreateObject("Pond");
    station->transform.SetPosition(sv::Vec3(10.f, 0.f, 5.f));
    // The references between objects are all set before the roots join the scene. The raw pointers
    // kept in gm, sensor, source and station are used long after the template goes out of scope.
    scene.AdoptRoots(*build);
    // One frame runs here, outside the timed loop.
    scene.Tick(kFrame, false);
  }
  // The services were installed on the scene, so they go while it still exists.
  ~Bench() { services.reset(); }

  static constexpr float kFrame = 1.f / 60.f;
  sv::Scene scene;
  std::unique_ptr<sv::SceneServices> services;
  GameManager* gm = nullptr;
  PlayerSecondSensor* sensor = nullptr;
  sv::Object* source = nullptr;
  sv::Object* station = nullptr;
};

void BM_PowerStreams(benchmark::State& state) {
  Bench b;
  const int collections = static_cast<int>(state.range(0));
  benchmark::IterationCount running = 0;
  for (auto _ : state) {
    // Keep every stream running: a collection that ends is started again.
    if (!b.sensor->collectingPower) {
      // Restarts come as a whole batch, once the flag has dropped: with an argument of 16, sixteen
      // calls of 200 each.
      for (int i = 0; i < collections; ++i) b.sensor->CollectPower(200, b.source);
    }
    if (!b.sensor->givingPower) {
      // Zeroed before each restart, so every station flow begins from the same pond amount.
      b.gm->pondAmount = 0;
      b.sensor->GivePowerForPond(b.station);
    }
    b.scene.Tick(Bench::kFrame, false);
    // Read after the tick, so a frame in which either stream ends does not count.
    running += b.sensor->collectingPower && b.sensor->givingPower ? 1 : 0;
  }
  state.SetLabel(std::to_string(collections) + " collections + a station flow");
  state.counters["frames_both_running"] =
      benchmark::Counter(static_cast<double>(running) / static_cast<double>(state.iterations()));
  // Whole-number form of running / iterations < 0.9: of 1000 frames, 900 pass and 899 fail, as
  // 8990 < 9000.
  if (running * 10 < state.iterations() * 9)
    state.SkipWithError("the power streams were not running for nine frames in ten");
}
BENCHMARK(BM_PowerStreams)->Arg(1)->Arg(4)->Arg(16);

}  // namespace
}  // namespace game
