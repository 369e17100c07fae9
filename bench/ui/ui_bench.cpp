// The UI's costs: its share of step 1 every frame (joystick sampling), a
// press (hit test over a full HUD) and the draw list the renderer asks for.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/services/scene_services.h"

namespace sv {
namespace {

// Only what the UI runs with, so the figures stay the UI's own.
SceneServicesOptions UiOnly() {
  SceneServicesOptions o;
  o.withAudio = o.withSdk = o.withPhysics = o.withNavigation = o.withMaterials = false;
  return o;
}

struct Hud {
  Scene scene;
  std::unique_ptr<SceneServices> services = InstallSceneServices(scene, UiOnly());
  InputModule* input = services->input.get();
  UiModule* ui = services->ui.get();

  Object* Element(Object* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    Object* o = scene.CreateObject("Element", parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    o->AddComponent<Image>();
    return o;
  }

  // About the lion world's HUD: counters, bars, a dozen buttons, hidden panels, the stick.
  explicit Hud(int panels) {
    SetLogQuiet(true);
    Object* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 12; ++i) {
      Object* b = Element(canvas, {0.1f + 0.07f * i, 0.1f}, {0, 0}, {120, 120});
      b->AddComponent<Button>();
      scene.CreateObject("Label", b)->AddComponent<Text>()->text = "50";
    }
    for (int i = 0; i < 8; ++i) Element(canvas, {0.5f, 0.95f - 0.03f * i}, {0, 0}, {400, 40});
    for (int p = 0; p < panels; ++p) {
      Object* panel = Element(canvas, {0.5f, 0.5f}, {0, 0}, {900, 1200});
      for (int i = 0; i < 6; ++i)
        Element(panel, {0.5f, 0.2f + 0.1f * i}, {0, 0}, {300, 100})->AddComponent<Button>();
      panel->SetActive(p == 0);
    }
    Object* area = Element(canvas, {0.5f, 0.25f}, {0, 0}, {1080, 960});
    area->GetComponent<Image>()->raycastTarget = false;
    area->AddComponent<Joystick>();
  }
};

void BM_UiStepOne(benchmark::State& state) {
  Hud hud(8);
  for (auto _ : state) hud.ui->ui().SampleInput(hud.scene);
}
BENCHMARK(BM_UiStepOne);

void BM_UiHitTest(benchmark::State& state) {
  Hud hud(static_cast<int>(state.range(0)));
  float x = 0;
  for (auto _ : state) {
    x = x > 700 ? 0 : x + 37;
    benchmark::DoNotOptimize(hud.ui->ui().HitTest({x, 300}));
  }
}
BENCHMARK(BM_UiHitTest)->Arg(2)->Arg(8);

void BM_UiDrawList(benchmark::State& state) {
  Hud hud(8);
  for (auto _ : state) benchmark::DoNotOptimize(hud.ui->ui().BuildDrawList());
}
BENCHMARK(BM_UiDrawList);

}  // namespace
}  // namespace sv
