#pragma once
// Sums the playing one-shot voices into the output buffer. The game thread
// starts voices; the audio device's thread pulls mixed samples.
#include <mutex>
#include <vector>

namespace sv {

struct CueBuffer;

class Mixer {
 public:
  // Voices beyond this drop the oldest one: a burst of cues never piles up.
  static constexpr int kMaxVoices = 24;

  // `cue` must outlive the mixer (the cue bank owns it).
  void Play(const CueBuffer& cue, float gain);
  void StopAll();
  void SetMasterGain(float gain);
  // Fills `frames` mono samples; silence when nothing plays. Loud sums are
  // softly limited rather than clipped.
  void Mix(float* out, int frames);
  int activeVoices() const;

 private:
  struct Voice {
    const CueBuffer* cue;
    size_t position;
    float gain;
  };
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  float master_ = 1.f;
};

}  // namespace sv
