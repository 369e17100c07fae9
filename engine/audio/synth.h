#pragma once
// A small synthesizer for the game's cues: tones with pitch sweeps and
// vibrato, filtered noise, and note envelopes, rendered into mono buffers.
// Everything is deterministic (own noise generator), so the cues sound the
// same on every run and never touch the game's seeded random stream.
#include <cstdint>
#include <vector>

namespace sv::synth {

inline constexpr int kSampleRate = 44100;

enum class Wave { Sine, Triangle, Square, Saw };

// Attack ramps up, decay falls to the sustain level, the release ends the
// note at its length. A sustain of 0 makes a percussive note.
struct Envelope {
  float attack = 0.005f;
  float decay = 0.1f;
  float sustain = 0.f;
  float release = 0.02f;
};

// Envelope level at `t` seconds into a note of `length` seconds.
float EnvelopeAt(const Envelope& env, float t, float length);

struct Tone {
  float start = 0.f;  // seconds into the track
  float length = 0.1f;
  float freq = 440.f;
  float freqEnd = 0.f;  // 0 keeps the pitch; otherwise an exponential sweep
  Wave wave = Wave::Sine;
  float gain = 1.f;
  Envelope env;
  float vibratoHz = 0.f;
  float vibratoDepth = 0.f;  // fraction of the pitch
};

struct Noise {
  float start = 0.f;
  float length = 0.1f;
  float gain = 1.f;
  Envelope env;
  float lowpass = 20000.f;  // cut-off in Hz at the start
  float lowpassEnd = 0.f;   // 0 keeps the cut-off; otherwise a linear sweep
  float highpass = 0.f;     // 0 is none
  uint32_t seed = 1;
};

class Track {
 public:
  explicit Track(float seconds);
  Track& Add(const Tone& tone);
  Track& Add(const Noise& noise);
  // Scales so the loudest sample is `peak`, then fades the last few
  // milliseconds so a cue never ends on a click.
  std::vector<float> Finish(float peak = 0.8f);

 private:
  std::vector<float> samples_;
};

}  // namespace sv::synth
