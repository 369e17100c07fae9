#pragma once
// Plays an ambience bed: its noise layers made sample by sample (they never
// repeat, so there is no loop to hear) and its scattered sounds at random
// gaps from the bed's own seeded generator, so a run sounds the same each time.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/gain_ramp.h"
#include "engine/audio/loops.h"

namespace sv {

class AmbiencePlayer {
 public:
  // Scattered sounds ringing at once: a few are enough.
  static constexpr int kMaxVoices = 4;

  void Start(std::shared_ptr<const AmbienceBed> bed);
  // The level of a group of layers and scattered sounds (0..1), reached
  // over `seconds`. Group 0 always plays at 1.
  void SetLevel(int group, float level, float seconds = 0.5f);
  float level(int group) const;
  void Render(float* out, int frames, float gain);
  const AmbienceBed* bed() const { return bed_.get(); }
  int voices() const { return count_; }

 private:
  struct Layer {
    uint32_t noise = 1;
    float low1 = 0.f, low2 = 0.f, high = 0.f;
    float phase = 0.f, phase2 = 0.f;
    float lowA = 0.f, highA = 0.f;
  };
  struct Voice {
    const CueBuffer* sound;
    size_t at;
    float gain;
    int group;
  };
  uint32_t NextRandom();
  float Uniform();  // [0, 1)
  int64_t Gap(const ScatterSet& s);
  void RenderLayer(size_t index, float* out, int frames, float gain);
  void RenderScatter(float* out, int frames, float gain);

  std::shared_ptr<const AmbienceBed> bed_;
  std::vector<Layer> layers_;
  std::vector<int64_t> untilNext_;  // samples before each set's next sound
  std::array<GainRamp, AmbienceBed::kGroups> levels_{};
  std::array<float, 64> levelScratch_{};  // one filter refresh of gains
  std::array<Voice, kMaxVoices> voices_{};
  int count_ = 0;
  uint32_t random_ = 1;
};

}  // namespace sv
