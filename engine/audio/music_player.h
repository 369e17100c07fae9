#pragma once
// Plays a music loop: starts each note on its sample and lets it ring out,
// over the wrap as well, so the join of two passes is as smooth as any other
// moment of the loop.
#include <array>
#include <memory>

#include "engine/audio/loops.h"

namespace sv {

class MusicPlayer {
 public:
  // Notes ringing at once; a crowded moment drops its oldest note.
  static constexpr int kMaxVoices = 16;

  void Start(std::shared_ptr<const MusicLoop> loop);
  void Stop();
  // Adds the next `frames` samples, times `gain`, to `out`.
  void Render(float* out, int frames, float gain);
  const MusicLoop* loop() const { return loop_.get(); }
  int64_t position() const { return position_; }
  int voices() const { return count_; }

 private:
  struct Voice {
    const MusicLoop::Sound* sound;
    int64_t at;  // output samples into the sound
    float gain;
  };
  void RenderVoices(float* out, int frames, float gain);

  std::shared_ptr<const MusicLoop> loop_;
  int64_t position_ = 0;
  size_t next_ = 0;
  std::array<Voice, kMaxVoices> voices_{};
  int count_ = 0;
};

}  // namespace sv
