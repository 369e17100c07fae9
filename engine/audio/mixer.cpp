/*
 * Holds the playing voices in one list, oldest first, behind one lock, because cues start on one
 * thread while another pulls samples.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/cue_bank.h"

namespace sv {

void Mixer::Play(const CueBuffer& cue, float gain) {
  // Written as a negation so that a NaN gain is refused too.
  if (cue.samples.empty() || !(gain > 0.f)) return;
  std::lock_guard lock(mutex_);
  if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
  voices_.push_back({&cue, 0, gain});
}

void Mixer::StopAll() {
  std::lock_guard lock(mutex_);
  voices_.clear();
}

void Mixer::SetMasterGain(float gain) {
  std::lock_guard lock(mutex_);
  master_ = std::isfinite(gain) ? std::clamp(gain, 0.f, 1.f) : 0.f;
}

void Mixer::Mix(float* out, int frames) {
  std::fill(out, out + frames, 0.f);
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    const auto& s = v.cue->samples;
    size_t n = std::min<size_t>(static_cast<size_t>(frames), s.size() - v.position);
    float g = v.gain * master_;
    for (size_t i = 0; i < n; ++i) out[i] += g * s[v.position + i];
    v.position += n;
  }
  // Ended voices leave under the same lock, so s.size() - v.position above cannot wrap.
  std::erase_if(voices_, [](const Voice& v) { return v.position >= v.cue->samples.size(); });
  // A sum of 2 comes out as 0.96, while 0.1 stays nearly 0.1.
  for (int i = 0; i < frames; ++i) out[i] = std::tanh(out[i]);
}

int Mixer::activeVoices() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(voices_.size());
}

}  // namespace sv
