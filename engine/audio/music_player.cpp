/*
 * Walks a loop's notes, which must be in time order, and mixes the sounding voices in stretches
 * that end at the next note or at the wrap, keeping its place between calls.
 */
#include "engine/audio/music_player.h"

#include <algorithm>

namespace sv {

void MusicPlayer::Start(std::shared_ptr<const MusicLoop> loop) {
  loop_ = std::move(loop);
  position_ = 0;
  next_ = 0;
  // Voices point into the old loop's sounds, which may be freed once loop_ is replaced, so none is
  // kept.
  count_ = 0;
  // With a length of 0, Render would get stretches of 0 samples and never return.
  if (loop_ && loop_->length <= 0) loop_.reset();
}

void MusicPlayer::Stop() { Start(nullptr); }

void MusicPlayer::RenderVoices(float* out, int frames, float gain) {
  for (int v = 0; v < count_;) {
    Voice& voice = voices_[static_cast<size_t>(v)];
    const MusicLoop::Sound& sound = *voice.sound;
    const int64_t n = std::min<int64_t>(frames, sound.length() - voice.at);
    MusicLoop::AddTo(sound, voice.at, n, voice.gain * gain, out);
    voice.at += n;
    if (voice.at >= sound.length()) {
      // The last voice fills the gap, and v stays put so that voice is rendered too.
      voices_[static_cast<size_t>(v)] = voices_[static_cast<size_t>(--count_)];
    } else {
      ++v;
    }
  }
}

void MusicPlayer::Render(float* out, int frames, float gain) {
  if (!loop_) return;
  const MusicLoop& loop = *loop_;
  int done = 0;
  while (done < frames) {
    // Notes due now start before the next stretch is rendered.
    while (next_ < loop.notes.size() && loop.notes[next_].at <= position_) {
      const MusicLoop::Note& note = loop.notes[next_++];
      const MusicLoop::Sound& sound = loop.sounds[static_cast<size_t>(note.sound)];
      if (sound.samples.empty()) continue;
      if (count_ == kMaxVoices) {
        std::move(voices_.begin() + 1, voices_.end(), voices_.begin());
        --count_;
      }
      voices_[static_cast<size_t>(count_++)] = {&sound, 0, note.gain};
    }
    // With a note at 1000, position_ at 900 and 256 frames wanted, 100 are rendered, the note
    // starts, then 156 follow.
    int64_t until = next_ < loop.notes.size() ? loop.notes[next_].at : loop.length;
    int n = static_cast<int>(std::min<int64_t>(frames - done, until - position_));
    RenderVoices(out + done, n, gain);
    done += n;
    position_ += n;
    if (position_ >= loop.length) {
      position_ = 0;
      next_ = 0;
    }
  }
}

}  // namespace sv
