/*
 * Builds music loops and plays back their stored sounds. A composer fills `sounds`, places notes
 * with Add, then calls Finish; the sounds must be in place by then, since notes pointing at no
 * sound are dropped. From packs float samples into 16 bits and AddTo unpacks them while mixing.
 */
#include "engine/audio/loops.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/synth.h"

namespace sv {

MusicLoop::MusicLoop(double seconds)
    : length(std::max<int64_t>(0, std::llround(seconds * synth::kSampleRate))) {}

void MusicLoop::Add(double seconds, int sound, float gain) {
  if (length <= 0) return;
  // In a loop of 1000 samples, 1200 lands at 200. The remainder keeps its sign, so -100 needs the
  // length added to land at 900.
  int64_t at = std::llround(seconds * synth::kSampleRate) % length;
  if (at < 0) at += length;
  notes.push_back({at, sound, gain});
}

void MusicLoop::Finish() {
  std::stable_sort(notes.begin(), notes.end(),
                   [](const Note& a, const Note& b) { return a.at < b.at; });
  std::erase_if(notes, [this](const Note& n) {
    // Written as a negation so that a NaN gain is dropped too.
    return n.sound < 0 || n.sound >= static_cast<int>(sounds.size()) || !(n.gain > 0.f);
  });
  for (Sound& s : sounds) s.step = std::clamp(s.step, 1, 4);
  sounds.shrink_to_fit();
}

MusicLoop::Sound MusicLoop::Sound::From(const std::vector<float>& samples, int step) {
  Sound s;
  s.step = std::clamp(step, 1, 4);
  float peak = 0.f;
  for (float v : samples) peak = std::max(peak, std::isfinite(v) ? std::fabs(v) : 0.f);
  // The peak maps to 32767, so quiet sounds use the full range too: with a peak of 0.5, -0.5 is
  // stored as -32767.
  s.scale = peak > 0.f ? peak / 32767.f : 0.f;
  s.samples.reserve(samples.size());
  for (float v : samples) {
    float q = s.scale > 0.f && std::isfinite(v) ? v / s.scale : 0.f;
    s.samples.push_back(static_cast<int16_t>(std::lround(std::clamp(q, -32767.f, 32767.f))));
  }
  return s;
}

void MusicLoop::AddTo(const Sound& sound, int64_t at, int64_t n, float gain, float* out) {
  // At or past the end this is zero or negative, and nothing is added.
  n = std::min(n, sound.length() - at);
  const int16_t* src = sound.samples.data();
  gain *= sound.scale;
  if (sound.step == 1) {
    for (int64_t i = 0; i < n; ++i) out[i] += gain * static_cast<float>(src[at + i]);
    return;
  }
  // Stretched back to the output rate by drawing straight lines between samples.
  const auto last = static_cast<int64_t>(sound.samples.size()) - 1;
  const float inv = 1.f / static_cast<float>(sound.step);
  for (int64_t i = 0; i < n; ++i) {
    const int64_t k = at + i;
    // With step 4, output sample 6 lies halfway between stored samples 1 and 2. The last stored
    // sample slopes down to zero.
    const int64_t j = k / sound.step;
    const auto a = static_cast<float>(src[j]);
    const float b = j < last ? static_cast<float>(src[j + 1]) : 0.f;
    out[i] += gain * (a + (b - a) * static_cast<float>(k % sound.step) * inv);
  }
}

double MusicLoop::seconds() const { return static_cast<double>(length) / synth::kSampleRate; }

}  // namespace sv
