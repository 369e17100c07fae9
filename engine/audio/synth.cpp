/*
 * Adds tones, noise and plucked strings into one mono buffer, sample by sample. Each Add turns
 * seconds into samples at the track's rate and drops what falls outside the buffer, so sounds may
 * overlap or overhang the ends. Levels are free to pass 1 while adding, because Finish rescales
 * the sum. Finish comes last, as it gives the buffer away.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace sv::synth {
namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

float WaveAt(Wave w, float phase) {  // phase in [0, 1)
  switch (w) {
    case Wave::Sine:
      return std::sin(kTwoPi * phase);
    case Wave::Triangle:
      // Starts at 1, crosses 0 at phase 0.25 and reaches -1 at 0.5.
      return 4.f * std::fabs(phase - 0.5f) - 1.f;
    case Wave::Square:
      return phase < 0.5f ? 1.f : -1.f;
    case Wave::Saw:
      return 2.f * phase - 1.f;
  }
  return 0.f;
}

}  // namespace

float EnvelopeAt(const Envelope& env, float t, float length) {
  if (t < 0.f || t >= length) return 0.f;
  float level;
  if (env.attack > 0.f && t < env.attack) {
    level = t / env.attack;
  } else {
    float d = t - env.attack;
    if (env.decay > 0.f) {
      // Exponential fall towards the sustain level, as struck things ring out.
      float k = std::exp(-5.f * d / env.decay);
      level = env.sustain + (1.f - env.sustain) * k;
      // The exponential never reaches 0: about 0.7% is left after the decay time, and this cuts it
      // off.
      if (env.sustain <= 0.f && d >= env.decay) level = 0.f;
    } else {
      // With neither decay nor sustain, the note holds full level until its release.
      level = env.sustain > 0.f ? env.sustain : 1.f;
    }
  }
  float untilEnd = length - t;
  // Scales the current level, so a release may overlap the attack or decay: 0.01 s before the end
  // of a 0.02 s release, half is left.
  if (env.release > 0.f && untilEnd < env.release) level *= untilEnd / env.release;
  return level;
}

// rate_ is declared before samples_, so ToSample can already use it here. The buffer holds at
// least one sample.
Track::Track(float seconds, int rate)
    : rate_(std::clamp(rate, 1000, kSampleRate)),
      samples_(static_cast<size_t>(std::max(1, ToSample(seconds))), 0.f) {}

int Track::ToSample(float seconds) const { return static_cast<int>(std::lround(seconds * rate_)); }

Track& Track::Add(const Tone& tone) {
  int first = ToSample(tone.start);
  int count = ToSample(tone.length);
  float phase = 0.f;
  float f1 = tone.freqEnd > 0.f ? tone.freqEnd : tone.freq;
  // The exponential sweep as a per-sample factor.
  double step = count > 1 ? std::pow(static_cast<double>(f1 / tone.freq), 1.0 / (count - 1)) : 1.0;
  double sweep = tone.freq;
  // The sweep advances in the loop header so that skipped samples still move the pitch on.
  for (int i = 0; i < count; ++i, sweep *= step) {
    int at = first + i;
    if (at < 0 || at >= static_cast<int>(samples_.size())) continue;
    float t = static_cast<float>(i) / static_cast<float>(rate_);
    auto f = static_cast<float>(sweep);
    if (tone.vibratoHz > 0.f) f *= 1.f + tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoHz * t);
    samples_[at] += tone.gain * EnvelopeAt(tone.env, t, tone.length) * WaveAt(tone.wave, phase);
    // Summing the frequency into a phase keeps the wave unbroken while sweep and vibrato change
    // the pitch.
    phase += f / static_cast<float>(rate_);
    phase -= std::floor(phase);
  }
  return *this;
}

Track& Track::Add(const Noise& noise) {
  int first = ToSample(noise.start);
  int count = ToSample(noise.length);
  // A state of 0 would stay 0 through every shift and xor, so seed 0 becomes 1.
  uint32_t state = noise.seed ? noise.seed : 1u;
  float low = 0.f, highLow = 0.f, a = 0.f;
  float c1 = noise.lowpassEnd > 0.f ? noise.lowpassEnd : noise.lowpass;
  float hpA = noise.highpass > 0.f
                  ? 1.f - std::exp(-kTwoPi * noise.highpass / static_cast<float>(rate_))
                  : 0.f;
  for (int i = 0; i < count; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    float white = static_cast<float>(state) / 2147483648.f - 1.f;
    if (i % 32 == 0) {  // the cut-off sweeps slowly; refresh the filter now and then
      float u = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.f;
      float cutoff =
          std::min(noise.lowpass + (c1 - noise.lowpass) * u, static_cast<float>(rate_) * 0.45f);
      // One-pole low-pass coefficient: a 1000 Hz cut-off at 44100 Hz gives about 0.13, the share
      // of the gap to the input closed per sample.
      a = 1.f - std::exp(-kTwoPi * cutoff / static_cast<float>(rate_));
    }
    low += a * (white - low);
    float v = low;
    if (hpA > 0.f) {
      highLow += hpA * (v - highLow);
      // Taking away the slow-moving part leaves the highs.
      v -= highLow;
    }
    int at = first + i;
    // Skipping only after the filters have run keeps noise and filter state in step with the
    // note's time.
    if (at < 0 || at >= static_cast<int>(samples_.size())) continue;
    float t = static_cast<float>(i) / static_cast<float>(rate_);
    samples_[at] += noise.gain * EnvelopeAt(noise.env, t, noise.length) * v;
  }
  return *this;
}

Track& Track::Add(const Pluck& pluck) {
  int first = ToSample(pluck.start);
  int count = ToSample(pluck.length);
  // Written as a negation so that NaN is refused too; the lower bound also limits the delay line's
  // length.
  if (!(pluck.freq > 20.f) || count <= 0) return *this;
  // The period is whole samples, so the pitch is approximate: 220 Hz at 44100 Hz gives 200.
  const int period =
      std::max(2, static_cast<int>(std::lround(static_cast<float>(rate_) / pluck.freq)));
  std::vector<float> line(static_cast<size_t>(period));
  uint32_t state = pluck.seed ? pluck.seed : 1u;
  // The pick: noise, smoothed more for a softer one.
  const float smooth = 1.f - std::clamp(pluck.brightness, 0.05f, 1.f);
  float last = 0.f;
  for (float& v : line) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    float white = static_cast<float>(state) / 2147483648.f - 1.f;
    last = smooth * last + (1.f - smooth) * white;
    v = last;
  }
  // Averaging neighbours leaves a constant offset untouched, so it would fade only through the
  // decay factor.
  float mean = 0.f;
  for (float v : line) mean += v;
  mean /= static_cast<float>(period);
  for (float& v : line) v -= mean;  // no offset left to thump at the start
  const float keep = std::clamp(pluck.decay, 0.f, 1.f);
  // A short release at the note's end so a cut string never clicks.
  const int release = std::min(count, rate_ / 100);
  size_t at = 0;
  for (int i = 0; i < count; ++i) {
    size_t nextAt = (at + 1) % line.size();
    float out = line[at];
    // Averaging with the next sample wears down highs faster than lows, and keep sets the overall
    // loss per pass.
    line[at] = keep * 0.5f * (line[at] + line[nextAt]);
    at = nextAt;
    int to = first + i;
    if (to < 0 || to >= static_cast<int>(samples_.size())) continue;
    float tail = i >= count - release ? static_cast<float>(count - i) / release : 1.f;
    samples_[static_cast<size_t>(to)] += pluck.gain * tail * out;
  }
  return *this;
}

std::vector<float> Track::Finish(float peak) {
  float loudest = 0.f;
  for (float s : samples_) loudest = std::max(loudest, std::fabs(s));
  // A silent track stays silent instead of dividing by 0.
  if (loudest > 0.f) {
    float k = peak / loudest;
    for (float& s : samples_) s *= k;
  }
  size_t fade = std::min<size_t>(samples_.size(), static_cast<size_t>(rate_ / 200));  // 5 ms
  for (size_t i = 0; i < fade; ++i) {
    // Counts back from the end: the very last sample is multiplied by 0.
    samples_[samples_.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  }
  // The buffer is moved out, so the track is not for further use after this.
  return std::move(samples_);
}

}  // namespace sv::synth
