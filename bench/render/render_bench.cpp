// One drawn frame of the lion world at phone size (720 x 1280): animated
// animals, grass tufts and the HUD, under whatever GL the display offers
// (llvmpipe under xvfb-run). Counters report the frame's draw calls and load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/render/bench_renderer.h"
#include "engine/core/log.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "tests/engine/render/test_scenes.h"

namespace {

sv::Renderer* SharedRenderer(std::string* error) {
  static std::string why;
  static std::unique_ptr<sv::Renderer> r = bench::PhoneRenderer(&why);
  *error = why;
  return r.get();
}

// Args: animals, grass tufts, HUD (0/1), present to the window (0/1), wait
// for each frame to finish (0/1). Without the wait, frames overlap as in the
// game loop (the GL rasterises one frame while the next is submitted); with
// it, each frame's full latency. Presenting under Xvfb adds the copy of the
// frame to the X server, which waits for the frame.
void BM_Frame(benchmark::State& state) {
  sv::SetLogQuiet(true);
  sv::RegisterRenderTypes();
  std::string error;
  sv::Renderer* r = SharedRenderer(&error);
  if (!r) {
    state.SkipWithError(("no display: " + error).c_str());
    return;
  }
  sv::Scene scene;
  sv::render_test::BuildSavanna(scene, int(state.range(0)), int(state.range(1)),
                                state.range(2) != 0);
  const bool sync = state.range(4) != 0;
  r->SetPresent(state.range(3) != 0);
  r->Install(scene);
  for (int i = 0; i < 10; ++i) scene.Tick(1.f / 60.f);  // meshes uploaded, grass baked
  r->WaitIdle();
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    auto t0 = Clock::now();
    scene.Tick(1.f / 60.f);
    if (sync) r->WaitIdle();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  auto t0 = Clock::now();
  r->WaitIdle();
  state.counters["drainMs"] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  const sv::FrameStats& st = r->stats();
  state.counters["draws"] = st.drawCalls;
  state.counters["shadowDraws"] = st.shadowDraws;
  state.counters["instances"] = st.instances;
  state.counters["ktris"] = double(st.triangles) / 1000.0;
  state.counters["uiQuads"] = st.uiQuads;
  state.counters["lod0"] = st.modelsByLod[0];
  state.counters["lod1"] = st.modelsByLod[1];
  state.counters["lod2"] = st.modelsByLod[2];
  // The frame of the arguments: the animals drawn (each at some level of
  // detail, or culled off screen), and the HUD when asked.
  const int models = st.modelsByLod[0] + st.modelsByLod[1] + st.modelsByLod[2];
  if (st.drawCalls == 0) {
    state.SkipWithError("nothing was drawn");
  } else if (state.range(0) > 0 && models == 0) {
    state.SkipWithError("no animal was drawn");
  } else if ((state.range(2) != 0) != (st.uiQuads > 0)) {
    state.SkipWithError(state.range(2) ? "the HUD was not drawn" : "a HUD was drawn");
  }
  r->Uninstall();
}
BENCHMARK(BM_Frame)
    ->ArgNames({"animals", "grass", "hud", "present", "sync"})
    ->Args({300, 2000, 1, 0, 0})
    ->Args({300, 2000, 1, 1, 0})
    ->Args({300, 2000, 1, 0, 1})
    ->Args({0, 2000, 1, 0, 0})
    ->Args({300, 0, 0, 0, 0})
    ->Args({0, 0, 1, 0, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
