// What sound costs: synthesizing every cue at start, and mixing one device
// buffer (512 samples) with a number of voices playing.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/cue_bank.h"

namespace sv {
namespace {

void BM_SynthesizeAllCues(benchmark::State& state) {
  for (auto _ : state) {
    CueBank bank;
    benchmark::DoNotOptimize(bank.Find("Power"));
  }
}
BENCHMARK(BM_SynthesizeAllCues)->Unit(benchmark::kMillisecond);

void BM_MixOneBuffer(benchmark::State& state) {
  Audio audio({.muted = false, .useDevice = false, .logCues = false});
  std::vector<float> out(512);
  const int voices = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    audio.mixer().StopAll();
    for (int i = 0; i < voices; ++i) audio.PlayOneShot("Roar");
    audio.ClearPlayed();
    state.ResumeTiming();
    audio.mixer().Mix(out.data(), static_cast<int>(out.size()));
    benchmark::DoNotOptimize(out.data());
  }
  if (audio.mixer().activeVoices() != voices) state.SkipWithError("a voice did not play");
}
BENCHMARK(BM_MixOneBuffer)->Arg(1)->Arg(8)->Arg(Mixer::kMaxVoices);

}  // namespace
}  // namespace sv
