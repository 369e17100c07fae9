#pragma once
// A small synthesizer for the game's cues and music: tones with pitch sweeps
// and vibrato, filtered noise, plucked strings and note envelopes, rendered
// into mono buffers.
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

// A plucked string: a burst of noise ringing in a delay line one period
// long, softened a little on each pass, so it starts bright and mellows.
struct Pluck {
  float start = 0.f;
  float length = 1.f;
  float freq = 220.f;
  float gain = 1.f;
  float decay = 0.996f;     // kept of the string's energy per pass (0..1)
  float brightness = 0.5f;  // 0: a soft thumb, 1: a sharp pick
  uint32_t seed = 1;
};

class Track {
 public:
  // `rate` below kSampleRate renders a sound with no high content for less
  // memory; the player stretches it back (MusicLoop's sounds).
  explicit Track(float seconds, int rate = kSampleRate);
  Track& Add(const Tone& tone);
  Track& Add(const Noise& noise);
  Track& Add(const Pluck& pluck);
  // Scales so the loudest sample is `peak`, then fades the last few
  // milliseconds so a cue never ends on a click.
  std::vector<float> Finish(float peak = 0.8f);

 private:
  int ToSample(float seconds) const;
  int rate_;
  std::vector<float> samples_;
};

}  // namespace sv::synth
