#pragma once
// Sums three buses into the output: effects (one-shot cues), music (a loop
// and the stings played over it, in a small room) and ambience. Music and ambience duck under
// the effects, the loop dips under a sting, and every change of level is
// ramped. The game thread starts voices and sets levels; the audio device's
// thread pulls mixed samples.
#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/ambience_player.h"
#include "engine/audio/gain_ramp.h"
#include "engine/audio/music_player.h"
#include "engine/audio/room_reverb.h"

namespace sv {

struct CueBuffer;

struct MixVolumes {
  float master = 1.f;   // 0..1 each
  float music = 1.f;    // the loop and its stings
  float effects = 1.f;  // cues and the ambience under them
  bool muted = false;
};

class Mixer {
 public:
  // Voices beyond this drop the oldest one: a burst of cues never piles up.
  static constexpr int kMaxVoices = 24;
  static constexpr int kMaxStings = 2;
  // How far the music and ambience go down under loud effects, and how far
  // the loop goes down under a sting.
  static constexpr float kDuckFloor = 0.4f;
  static constexpr float kStingDip = 0.3f;
  // A held loop (the game paused) fades out and back in over these.
  static constexpr float kHoldFadeOut = 0.6f;
  static constexpr float kHoldFadeIn = 1.5f;
  // The level of the room the music and its stings are heard in.
  static constexpr float kRoom = 0.5f;

  // `cue` must outlive the mixer (the cue bank owns it).
  void Play(const CueBuffer& cue, float gain);
  void StopAll();  // effects only
  // A sting on the music bus: it shares the loop's volume and the loop dips under it.
  void PlaySting(std::shared_ptr<const MusicLoop::Sound> sting, float gain);
  // Crossfades to `loop` (null: fades the music out) over `fadeSeconds`.
  void SetMusic(std::shared_ptr<const MusicLoop> loop, float fadeSeconds);
  // Crossfades to `bed` (null: fades out).
  void SetAmbience(std::shared_ptr<const AmbienceBed> bed, float fadeSeconds);
  void SetAmbienceLevel(int group, float level, float seconds);
  // Held, the loop and its stings fade out; released, back in where they were.
  void HoldMusic(bool held);
  bool musicHeld() const;
  void SetVolumes(const MixVolumes& volumes);
  MixVolumes volumes() const;
  void SetMasterGain(float gain);
  // Fills `frames` mono samples; silence when nothing plays. Loud sums are
  // softly limited rather than clipped.
  void Mix(float* out, int frames);
  int activeVoices() const;  // effects
  int musicVoices() const;
  int ambienceVoices() const;
  // The level the ducking holds music and ambience at now (1: not ducked).
  float duckLevel() const;
  int64_t musicPosition() const;

 private:
  static constexpr int kBlock = 256;
  struct Voice {
    const CueBuffer* cue;
    size_t position;
    float gain;
  };
  struct StingVoice {
    std::shared_ptr<const MusicLoop::Sound> sound;
    int64_t position;
    float gain;
  };
  void MixBlock(float* out, int frames);

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  std::vector<StingVoice> stings_;
  std::array<MusicPlayer, 2> music_;  // [current, outgoing]
  std::array<GainRamp, 2> musicFade_{GainRamp(0.f), GainRamp(0.f)};
  std::array<AmbiencePlayer, 2> ambience_;
  std::array<GainRamp, 2> ambienceFade_{GainRamp(0.f), GainRamp(0.f)};
  GainRamp hold_{1.f};
  GainRamp stingDip_{1.f};
  GainRamp master_{1.f}, musicGain_{1.f}, effects_{1.f};
  MixVolumes volumes_;
  bool held_ = false;
  float envelope_ = 0.f;  // the effects bus's level, for the ducking
  float duck_ = 1.f;
  RoomReverb room_;
  std::array<float, kBlock> fx_{}, mus_{}, amb_{};
};

}  // namespace sv
