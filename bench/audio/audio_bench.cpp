// What sound costs: synthesizing every cue at start, composing a world's
// music and ambience, mixing one device buffer (512 samples) with a number of
// voices playing, and mixing a second of a world with its music, ambience
// and eight effects at once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/cue_bank.h"
#include "engine/audio/synth.h"
#include "game/sound/score.h"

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

void BM_ComposeWorld(benchmark::State& state) {
  const bool rivers = state.range(0) == 1;
  for (auto _ : state) {
    game::sound::WorldSounds w =
        rivers ? game::sound::ComposeRivers() : game::sound::ComposeSavanna();
    benchmark::DoNotOptimize(w.music.get());
  }
  state.SetLabel(rivers ? "Rivers" : "Savanna");
}
BENCHMARK(BM_ComposeWorld)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One second of audio, pulled as the device does, with everything playing:
// the world's loop, its ambience (water near) and eight effects.
void BM_MixSecondOfWorldWithEightEffects(benchmark::State& state) {
  const auto piece = state.range(0) == 1 ? game::sound::Piece::Rivers : game::sound::Piece::Savanna;
  const auto held = game::sound::SoundsOf(piece);
  const game::sound::WorldSounds& w = *held;
  CueBank cues;
  Mixer mixer;
  mixer.SetMusic(w.music, 0.f);
  mixer.SetAmbience(w.ambience, 0.f);
  mixer.SetAmbienceLevel(game::sound::kNearWater, 1.f, 0.f);
  std::vector<float> out(512);
  for (int i = 0; i < 200; ++i) mixer.Mix(out.data(), 512);  // into the loop, notes ringing
  const char* effects[] = {"Roar", "Bite", "Hit", "Splash", "Break", "Appear", "Reward", "Moving"};
  int voicesSeen = 0;
  for (auto _ : state) {
    for (int block = 0; block < synth::kSampleRate / 512; ++block) {
      // Eight effects sound throughout: each one starts again as it ends.
      if (mixer.activeVoices() < 8) {
        for (int e = mixer.activeVoices(); e < 8; ++e) mixer.Play(*cues.Find(effects[e]), 0.7f);
      }
      voicesSeen = std::min(voicesSeen == 0 ? 99 : voicesSeen, mixer.activeVoices());
      mixer.Mix(out.data(), 512);
      benchmark::DoNotOptimize(out.data());
    }
  }
  // The world holds what the name says: a loop with notes, a bed and eight effects.
  if (mixer.musicVoices() == 0 || mixer.ambienceVoices() == 0 || voicesSeen != 8) {
    state.SkipWithError("the mix did not hold music, ambience and eight effects");
  }
  state.SetLabel(piece == game::sound::Piece::Rivers ? "Rivers" : "Savanna");
}
BENCHMARK(BM_MixSecondOfWorldWithEightEffects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sv
