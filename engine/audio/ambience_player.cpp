/*
 * Mixes an ambience bed into the caller's buffer: filtered noise layers that swell slowly, plus
 * recorded sounds scattered at random times. Start sizes the per-layer state and the countdowns to
 * match the bed's lists, and the render steps index both side by side. Render adds layers, then
 * scattered sounds, and last moves the group level ramps on. Group 0 has no ramp of its own and
 * plays at full level.
 */
#include "engine/audio/ambience_player.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/synth.h"

namespace sv {
namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kRate = static_cast<float>(synth::kSampleRate);
// The cut-off moves slowly: its filter is refreshed every this many samples.
constexpr int kFilterRefresh = 64;

// A state of 0 would yield 0 forever, which is why Start replaces zero seeds.
uint32_t XorShift(uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

// Smoothing factor of a one-pole low-pass. The clamp keeps it between 0 and 1: at the upper limit
// it is 1 - exp(-2.83), about 0.94.
float PoleFor(float hz) {
  return 1.f - std::exp(-kTwoPi * std::clamp(hz, 1.f, kRate * 0.45f) / kRate);
}

}  // namespace

uint32_t AmbiencePlayer::NextRandom() { return XorShift(random_); }

// Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and stays below
// 1.
float AmbiencePlayer::Uniform() {
  return static_cast<float>(NextRandom() >> 8) / static_cast<float>(1u << 24);
}

int64_t AmbiencePlayer::Gap(const ScatterSet& s) {
  // Exponential gaps over a floor: sounds come at random, never in a rush.
  float extra = std::max(0.f, s.meanGap - s.minGap);
  // With minGap 2 and meanGap 5, extra is 3: a draw of 0 gives 2 seconds, and the 1e-4 floor caps
  // the longest gap near 29.6.
  float gap = s.minGap - extra * std::log(std::max(1e-4f, 1.f - Uniform()));
  return static_cast<int64_t>(gap * kRate);
}

// Clearing the voices matters because they point into the old bed's sounds. Group levels are left
// as they were, and the same seed gives the same opening phases and gaps.
void AmbiencePlayer::Start(std::shared_ptr<const AmbienceBed> bed) {
  bed_ = std::move(bed);
  count_ = 0;
  layers_.clear();
  untilNext_.clear();
  if (!bed_) return;
  random_ = bed_->seed ? bed_->seed : 1u;
  for (size_t i = 0; i < bed_->layers.size(); ++i) {
    Layer l;
    l.noise = 0x9e3779b9u * static_cast<uint32_t>(i + 1) ^ random_;
    if (!l.noise) l.noise = 1;
    l.phase = Uniform();
    l.phase2 = Uniform();
    layers_.push_back(l);
  }
  // Half a gap, so the first sounds come sooner than the later spacing.
  for (const ScatterSet& s : bed_->scatters) untilNext_.push_back(Gap(s) / 2);
}

void AmbiencePlayer::SetLevel(int group, float level, float seconds) {
  if (group <= 0 || group >= AmbienceBed::kGroups) return;
  // A non-finite level becomes 0 first, since clamp would let NaN through into the mix.
  levels_[static_cast<size_t>(group)].To(std::clamp(std::isfinite(level) ? level : 0.f, 0.f, 1.f),
                                         seconds);
}

float AmbiencePlayer::level(int group) const {
  if (group <= 0 || group >= AmbienceBed::kGroups) return 1.f;
  return levels_[static_cast<size_t>(group)].value();
}

void AmbiencePlayer::RenderLayer(size_t index, float* out, int frames, float gain) {
  const NoiseLayer& p = bed_->layers[index];
  Layer& l = layers_[index];
  const int group = std::clamp(p.group, 0, AmbienceBed::kGroups - 1);
  const float dPhase = p.swellHz / kRate;
  const float depth = std::clamp(p.swellDepth, 0.f, 1.f);
  for (int i = 0; i < frames; ++i) {
    if (i % kFilterRefresh == 0) {
      // Two slow waves of unrelated rates: the swell never settles into a beat.
      float wave = 0.6f * std::sin(kTwoPi * l.phase) + 0.4f * std::sin(kTwoPi * l.phase2);
      float swell = 0.5f + 0.5f * wave;  // 0..1
      l.lowA = PoleFor(p.lowpass * (1.f + p.sweep * swell));
      l.highA = p.highpass > 0.f ? PoleFor(p.highpass) : 0.f;
      l.phase += dPhase * kFilterRefresh;
      l.phase2 += dPhase * 1.618f * kFilterRefresh;
      // Wrapped to 0..1 so the phase keeps its float precision however long the bed plays.
      l.phase -= std::floor(l.phase);
      l.phase2 -= std::floor(l.phase2);
      // With depth 0.4 the gain moves between 0.6 and 1 of the layer's own; depth 0 holds it
      // steady.
      float g = gain * p.gain * (1.f - depth + depth * swell);
      for (int k = 0; k < kFilterRefresh && i + k < frames; ++k) {
        levelScratch_[static_cast<size_t>(k)] =
            g * (group ? levels_[static_cast<size_t>(group)].value() : 1.f);
      }
    }
    float white = static_cast<float>(XorShift(l.noise)) / 2147483648.f - 1.f;
    // Two equal low-passes in a row fall off more steeply than one. Below, subtracting a
    // low-passed copy of the result acts as the high-pass.
    l.low1 += l.lowA * (white - l.low1);
    l.low2 += l.lowA * (l.low1 - l.low2);
    float v = l.low2;
    if (l.highA > 0.f) {
      l.high += l.highA * (v - l.high);
      v -= l.high;
    }
    out[i] += levelScratch_[static_cast<size_t>(i % kFilterRefresh)] * v;
  }
}

void AmbiencePlayer::RenderScatter(float* out, int frames, float gain) {
  for (size_t s = 0; s < bed_->scatters.size(); ++s) {
    const ScatterSet& set = bed_->scatters[s];
    untilNext_[s] -= frames;
    if (untilNext_[s] > 0) continue;
    // Drawn before the checks below, so a skipped sound still waits a full new gap. At least 1
    // keeps the countdown positive.
    untilNext_[s] = std::max<int64_t>(Gap(set), 1);
    if (set.sounds.empty()) continue;
    int pick = set.sounds[NextRandom() % set.sounds.size()];
    if (pick < 0 || pick >= static_cast<int>(bed_->sounds.size())) continue;
    if (count_ == kMaxVoices) continue;  // the bed is busy: skip this one
    float g = set.gainMin + (set.gainMax - set.gainMin) * Uniform();
    voices_[static_cast<size_t>(count_++)] = {&bed_->sounds[static_cast<size_t>(pick)], 0, g,
                                              std::clamp(set.group, 0, AmbienceBed::kGroups - 1)};
  }
  for (int v = 0; v < count_;) {
    Voice& voice = voices_[static_cast<size_t>(v)];
    const auto& samples = voice.sound->samples;
    size_t n = std::min<size_t>(static_cast<size_t>(frames), samples.size() - voice.at);
    float g =
        gain * voice.gain * (voice.group ? levels_[static_cast<size_t>(voice.group)].value() : 1.f);
    for (size_t i = 0; i < n; ++i) out[i] += g * samples[voice.at + i];
    voice.at += n;
    if (voice.at >= samples.size()) {
      // The last voice fills the hole and v stays put, so the moved voice is still mixed in this
      // call.
      voices_[static_cast<size_t>(v)] = voices_[static_cast<size_t>(--count_)];
    } else {
      ++v;
    }
  }
}

void AmbiencePlayer::Render(float* out, int frames, float gain) {
  if (!bed_) return;
  for (size_t i = 0; i < layers_.size(); ++i) RenderLayer(i, out, frames, gain);
  RenderScatter(out, frames, gain);
  // Ramps step once per sample frame, after all mixing, so the number of layers and voices does
  // not change their speed and all of them see the same level within a call.
  for (int k = 0; k < frames; ++k) {
    for (GainRamp& r : levels_) r.Next();
  }
}

}  // namespace sv
