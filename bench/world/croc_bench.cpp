// The crocodile world headless at its last extension level: six grown
// children hunting and swimming, the predator packs switched on, and the
// huntermen, tribesmen and vultures in their places, while the crocodile swims
// in wide circles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "app/game_app.h"
#include "engine/core/log.h"
#include "engine/input/scripted_input.h"
#include "engine/store/sqlite_store.h"
#include "game/family/grown_child_controller.h"
#include "game/predators/danger_controller.h"
#include "game/scavengers/hunterman.h"
#include "game/scavengers/tribe_controller.h"
#include "game/scavengers/vulture_controller.h"

namespace {

std::unique_ptr<app::GameApp> StartCrocWorld() {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "savanna-bench-croc";
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    sv::SqliteStore store(dir);
    store.SetInt("LevelNumber", 2);
    store.SetInt("CrocLevelIsUnlocked", 1);
    store.SetInt("PowerAmountCroc", 300);
    store.SetInt("ExtendShrineLevelCroc", 3);
    store.SetInt("ShrineUnlockedCroc", 1);
    store.SetInt("GrownChildCountCroc", 6);
    store.SetInt("DangerManagerIsEnabled", 1);
    // Packs come only while there is meat in the haven to take.
    store.SetInt("MeatCountZebraCroc", 40);
    store.Save();
  }
  app::Options o;
  o.headless = true;
  o.dataDir = dir.string();
  o.scene = 2;
  auto game = std::make_unique<app::GameApp>(o);
  game->Init();
  return game;
}

void BM_CrocWorldLevel3Frame(benchmark::State& state) {
  sv::SetLogQuiet(true);
  auto game = StartCrocWorld();
  sv::Scene& scene = game->scene();
  auto* input = scene.Get<sv::ScriptedInput>();
  float angle = 0.f;
  auto steer = [&] {
    angle += 0.01f;
    input->SetJoystick(sv::Vec2(std::sin(angle), std::cos(angle)));
  };
  // A minute of play first, so that packs have come and the children hunt.
  for (int i = 0; i < 60 * 60; ++i) {
    steer();
    scene.Tick(1.f / 60.f, false);
  }
  for (auto _ : state) {
    steer();
    scene.Tick(1.f / 60.f, false);
  }
  auto active = [](const auto& list) {
    double n = 0;
    for (const auto* c : list) n += c->gameObject().activeInHierarchy() ? 1 : 0;
    return n;
  };
  state.counters["grown_children"] = active(scene.FindObjectsOfType<game::GrownChildController>());
  state.counters["predators"] = active(scene.FindObjectsOfType<game::DangerController>());
  state.counters["huntermen"] = active(scene.FindObjectsOfType<game::Hunterman>());
  state.counters["tribesmen"] = active(scene.FindObjectsOfType<game::TribeController>());
  state.counters["vultures"] = active(scene.FindObjectsOfType<game::VultureController>());
  state.counters["objects"] = static_cast<double>(scene.objectCount());
}
BENCHMARK(BM_CrocWorldLevel3Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
