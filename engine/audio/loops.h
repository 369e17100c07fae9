#pragma once
// What the mixer plays beside one-shot cues: a music loop (sampled notes on a
// timeline that wraps) and an ambience bed (filtered noise layers that swell
// slowly, with short sounds scattered over them at random gaps). Both are
// plain data, built once by whoever composes them and shared with the mixer.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/cue_bank.h"

namespace sv {

struct MusicLoop {
  struct Note {
    int64_t at = 0;  // sample into the loop
    int sound = 0;   // index into `sounds`
    float gain = 1.f;
  };

  // A note's sound, rendered once and kept in 16 bits (a loop holds many).
  // A sound with no high content may be rendered at a fraction of the rate
  // (kSampleRate / step) to take less memory; it is stretched back as it plays.
  struct Sound {
    std::vector<int16_t> samples;
    float scale = 0.f;  // a sample's value is samples[i] * scale
    int step = 1;       // 1, 2 or 4
    int64_t length() const { return static_cast<int64_t>(samples.size()) * step; }
    float at(size_t i) const { return static_cast<float>(samples[i]) * scale; }
    static Sound From(const std::vector<float>& samples, int step);
  };

  int64_t length = 0;  // samples; the timeline wraps here
  std::vector<Sound> sounds;

  // Adds `n` output samples of `sound`, from output sample `at` of it, to `out`.
  static void AddTo(const Sound& sound, int64_t at, int64_t n, float gain, float* out);
  std::vector<Note> notes;  // sorted by `at` (Finish sorts them)

  explicit MusicLoop(double seconds = 0.0);
  // Adds a note `seconds` into the loop; one past the end wraps round.
  void Add(double seconds, int sound, float gain = 1.f);
  // Sorts the notes; call once all are added.
  void Finish();
  double seconds() const;
};

// A layer of the bed: noise through a low-pass (two poles) and a high-pass,
// its loudness swelling slowly and its cut-off moving with the swell.
struct NoiseLayer {
  float gain = 0.2f;
  float lowpass = 800.f;    // Hz
  float highpass = 0.f;     // Hz; 0 is none
  float swellHz = 0.1f;     // how often the layer swells
  float swellDepth = 0.5f;  // 0: steady; 1: fades to nothing between swells
  float sweep = 0.f;        // the cut-off rises by this fraction at the top of a swell
  int group = 0;            // 0 always sounds; others follow SetLevel
};

// Short sounds dropped over the bed at random gaps.
struct ScatterSet {
  std::vector<int> sounds = {};  // indices into the bed's `sounds`
  float minGap = 0.5f;           // seconds between two
  float meanGap = 3.f;
  float gainMin = 0.3f;
  float gainMax = 0.6f;
  int group = 0;
};

struct AmbienceBed {
  static constexpr int kGroups = 4;
  std::vector<CueBuffer> sounds;
  std::vector<NoiseLayer> layers;
  std::vector<ScatterSet> scatters;
  uint32_t seed = 1;  // the same bed sounds the same on every run
};

}  // namespace sv
