#pragma once
// The audio service: one-shot cues by name, a master volume and a global
// mute. Reached as scene.Get<Audio>(). The output device opens on the first
// cue that should be heard; without a device the game plays silently.
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/cue_bank.h"
#include "engine/audio/mixer.h"

namespace sv {

class Scene;
struct TimeState;

struct AudioOptions {
  bool muted = false;  // --mute and headless runs
  // false: never touch SDL; cues still go to the mixer, which the caller
  // pulls (tests, benchmarks).
  bool useDevice = true;
  bool logCues = false;  // a log line per cue, for the automation dump
};

struct PlayedCue {
  float time = 0.f;  // game time
  std::string name;
  float volume = 1.f;
  bool audible = false;  // sent to the mixer (false when muted or no device)
};

class Audio {
 public:
  // The record keeps this many recent cues; older ones are dropped.
  static constexpr size_t kRecordLimit = 4096;

  explicit Audio(const AudioOptions& options = {}, const TimeState* clock = nullptr);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Plays a cue once at `volume` (0..1). An unknown name logs once and plays
  // nothing.
  void PlayOneShot(std::string_view name, float volume = 1.f);
  void SetMuted(bool muted);
  bool muted() const { return muted_; }
  void SetVolume(float volume);
  float volume() const { return volume_; }

  bool HasCue(std::string_view name) const { return bank_.Find(name) != nullptr; }
  std::vector<std::string> CueNames() const { return bank_.Names(); }
  const CueBank& cues() const { return bank_; }

  // Cues played so far, oldest first (unknown names are not recorded).
  const std::deque<PlayedCue>& played() const { return played_; }
  uint64_t playedCount() const { return playedCount_; }
  void ClearPlayed() { played_.clear(); }

  bool deviceOpen() const { return device_ != 0; }
  Mixer& mixer() { return mixer_; }

 private:
  bool OpenDevice();
  void CloseDevice();

  friend std::unique_ptr<Audio> InstallAudio(Scene&, const AudioOptions&);

  const TimeState* clock_;
  Scene* providedTo_ = nullptr;
  CueBank bank_;  // outlives the device: voices point into it
  Mixer mixer_;
  std::deque<PlayedCue> played_;
  uint64_t playedCount_ = 0;
  std::set<std::string, std::less<>> unknownLogged_;
  float volume_ = 1.f;
  bool muted_ = false;
  bool useDevice_ = true;
  bool logCues_ = false;
  bool deviceFailed_ = false;
  uint32_t device_ = 0;
  bool ownsSubsystem_ = false;
};

// Creates the service, provides it to the scene and returns it; keep it
// alive while the scene runs (destroy it before the scene).
std::unique_ptr<Audio> InstallAudio(Scene& scene, const AudioOptions& options);

}  // namespace sv
