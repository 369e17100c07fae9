#include "engine/audio/loops.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/synth.h"

namespace sv {

MusicLoop::MusicLoop(double seconds)
    : length(std::max<int64_t>(0, std::llround(seconds * synth::kSampleRate))) {}

void MusicLoop::Add(double seconds, int sound, float gain) {
  if (length <= 0) return;
  int64_t at = std::llround(seconds * synth::kSampleRate) % length;
  if (at < 0) at += length;
  notes.push_back({at, sound, gain});
}

void MusicLoop::Finish() {
  std::stable_sort(notes.begin(), notes.end(),
                   [](const Note& a, const Note& b) { return a.at < b.at; });
  std::erase_if(notes, [this](const Note& n) {
    return n.sound < 0 || n.sound >= static_cast<int>(sounds.size()) || !(n.gain > 0.f);
  });
  for (Sound& s : sounds) s.step = std::clamp(s.step, 1, 4);
}

void MusicLoop::AddTo(const Sound& sound, int64_t at, int64_t n, float gain, float* out) {
  n = std::min(n, sound.length() - at);
  const float* src = sound.samples.data();
  if (sound.step == 1) {
    for (int64_t i = 0; i < n; ++i) out[i] += gain * src[at + i];
    return;
  }
  // Stretched back to the output rate by drawing straight lines between samples.
  const auto last = static_cast<int64_t>(sound.samples.size()) - 1;
  const float inv = 1.f / static_cast<float>(sound.step);
  for (int64_t i = 0; i < n; ++i) {
    const int64_t k = at + i;
    const int64_t j = k / sound.step;
    const float a = src[j];
    const float b = j < last ? src[j + 1] : 0.f;
    out[i] += gain * (a + (b - a) * static_cast<float>(k % sound.step) * inv);
  }
}

double MusicLoop::seconds() const { return static_cast<double>(length) / synth::kSampleRate; }

}  // namespace sv
