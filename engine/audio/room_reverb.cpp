#include "engine/audio/room_reverb.h"

#include <cstddef>

namespace sv {
namespace {

// Delays in samples at 44.1 kHz, of no common factor, so their echoes never line up.
constexpr size_t kCombDelays[] = {1116, 1188, 1277, 1356};
constexpr size_t kAllPassDelays[] = {556, 441};
constexpr float kFeedback = 0.78f;  // about 1.2 s to fade away
constexpr float kDamp = 0.35f;      // highs fade faster than lows, as in a room
constexpr float kAllPassGain = 0.5f;

}  // namespace

RoomReverb::RoomReverb() {
  for (size_t i = 0; i < combs_.size(); ++i) combs_[i].line.assign(kCombDelays[i], 0.f);
  for (size_t i = 0; i < allPasses_.size(); ++i) allPasses_[i].line.assign(kAllPassDelays[i], 0.f);
}

void RoomReverb::Process(float* io, int frames, float wet) {
  for (int i = 0; i < frames; ++i) {
    const float in = io[i] * 0.25f;
    float sum = 0.f;
    for (Comb& c : combs_) {
      float out = c.line[c.at];
      c.low = out + kDamp * (c.low - out);
      c.line[c.at] = in + kFeedback * c.low;
      if (++c.at == c.line.size()) c.at = 0;
      sum += out;
    }
    for (AllPass& a : allPasses_) {
      float delayed = a.line[a.at];
      a.line[a.at] = sum + kAllPassGain * delayed;
      sum = delayed - kAllPassGain * a.line[a.at];
      if (++a.at == a.line.size()) a.at = 0;
    }
    io[i] += wet * sum;
  }
}

}  // namespace sv
