// A rendered frame of the lion world itself at phone size (720 x 1280) at
// each quality preset, under whatever GL the display offers (llvmpipe under
// xvfb-run). The low preset is meant to hold 60 frames a second there on
// two cores: taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" bench_quality
// Each iteration is a whole frame of the game: simulation, drawing, and the
// wait for the GL to finish it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/render/bench_renderer.h"
#include "bench/world/lion_world.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"

namespace {

const char* const kPresets[] = {"low", "medium", "high"};

void BM_LionWorldFrame(benchmark::State& state) {
  sv::SetLogQuiet(true);
  const char* preset = kPresets[state.range(0)];
  auto game = bench::StartLionWorld(std::string("quality-") + preset);
  std::string error;
  auto r = bench::PhoneRenderer(&error, sv::QualityPresetNamed(preset).msaa);
  if (!r) {
    state.SkipWithError(("no display: " + error).c_str());
    return;
  }
  r->SetQuality(sv::QualityPresetNamed(preset));
  r->SetPresent(state.range(1) != 0);
  r->Install(game->scene());
  for (int i = 0; i < 30; ++i) game->scene().Tick(1.f / 60.f);  // uploaded, grass baked
  r->WaitIdle();
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    auto t0 = Clock::now();
    game->scene().Tick(1.f / 60.f);
    r->WaitIdle();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  const sv::FrameStats& st = r->stats();
  state.counters["draws"] = st.drawCalls;
  state.counters["ktris"] = double(st.triangles) / 1000.0;
  state.SetLabel(preset);
  if (st.drawCalls == 0 || st.modelsByLod[0] + st.modelsByLod[1] + st.modelsByLod[2] == 0)
    state.SkipWithError("the lion world was not drawn");
  r->Uninstall();
  r.reset();
  game.reset();
}
// Args: preset (0 low, 1 medium, 2 high), present to the window (0/1): the
// game presents every frame, which under Xvfb adds the copy to the X server.
BENCHMARK(BM_LionWorldFrame)
    ->ArgNames({"preset", "present"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace
