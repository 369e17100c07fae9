// Renders a world's music and ambience offline to a WAV file, to listen to
// and to measure (scripts/sound-check runs it for both worlds):
//   sound_render WORLD SECONDS OUT.wav [WATER]
// WORLD is Savanna or Rivers; WATER (0..1) how near the listener is to water.
// A cue plays every 7 s and a sting at 20 s, so the ducking can be heard too.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/cue_bank.h"
#include "engine/audio/mixer.h"
#include "engine/audio/synth.h"
#include "game/sound/score.h"

namespace {

int Fail(const std::string& why) {
  std::fprintf(stderr, "sound_render: %s\n", why.c_str());
  return 2;
}

bool Number(const char* text, double lo, double hi, double* out) {
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) return false;
  *out = v;
  return true;
}

void Put(std::ofstream& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5)
    return Fail("usage: sound_render Savanna|Rivers SECONDS OUT.wav [WATER]");
  const std::string world = argv[1];
  if (world != "Savanna" && world != "Rivers") return Fail("WORLD: Savanna or Rivers");
  double seconds = 0, water = 0;
  if (!Number(argv[2], 1, 600, &seconds)) return Fail("SECONDS: 1 to 600");
  if (argc == 5 && !Number(argv[4], 0, 1, &water)) return Fail("WATER: 0 to 1");

  using game::sound::Piece;
  const auto held = game::sound::SoundsOf(world == "Rivers" ? Piece::Rivers : Piece::Savanna);
  const game::sound::WorldSounds& sounds = *held;
  sv::CueBank cues;
  sv::Mixer mixer;
  mixer.SetVolumes({1.f, 0.8f, 1.f, false});
  mixer.SetMusic(sounds.music, 0.f);
  mixer.SetAmbience(sounds.ambience, 0.f);
  mixer.SetAmbienceLevel(game::sound::kNearWater, static_cast<float>(water), 0.f);

  const auto total = static_cast<int64_t>(seconds * sv::synth::kSampleRate);
  std::vector<int16_t> pcm;
  pcm.reserve(static_cast<size_t>(total));
  std::vector<float> block(512);
  const int64_t cueEvery = 7 * sv::synth::kSampleRate;
  for (int64_t at = 0; at < total; at += static_cast<int64_t>(block.size())) {
    if (at > 0 && at % cueEvery < static_cast<int64_t>(block.size())) {
      mixer.Play(*cues.Find((at / cueEvery) % 2 ? "Roar" : "Bite"), 1.f);
    }
    if (at / 512 == 20 * sv::synth::kSampleRate / 512) {
      mixer.PlaySting(sounds.stings[0], 1.f);
    }
    mixer.Mix(block.data(), static_cast<int>(block.size()));
    for (float s : block) {
      if (static_cast<int64_t>(pcm.size()) < total) {
        pcm.push_back(static_cast<int16_t>(std::lround(std::clamp(s, -1.f, 1.f) * 32767.f)));
      }
    }
  }
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  const auto bytes = static_cast<uint32_t>(pcm.size() * 2);
  out.write("RIFF", 4);
  Put(out, 36 + bytes, 4);
  out.write("WAVEfmt ", 8);
  Put(out, 16, 4);
  Put(out, 1, 2);  // PCM
  Put(out, 1, 2);  // mono
  Put(out, sv::synth::kSampleRate, 4);
  Put(out, sv::synth::kSampleRate * 2, 4);
  Put(out, 2, 2);
  Put(out, 16, 2);
  out.write("data", 4);
  Put(out, bytes, 4);
  out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
  out.flush();
  if (!out) return Fail(std::string("cannot write ") + argv[3]);
  return 0;
}
