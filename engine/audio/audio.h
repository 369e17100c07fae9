#pragma once
// The audio service: one-shot cues by name, a music loop with stings over
// it, an ambience bed, the master, music and effects volumes and a global
// mute. Reached as scene.Get<Audio>(). While the scene is paused the music
// fades out, and back in when it runs again. The output device opens on the
// first sound that should be heard; without a device the game plays silently.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/cue_bank.h"
#include "engine/audio/loops.h"
#include "engine/audio/mixer.h"
#include "engine/core/scene.h"

namespace sv {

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

class Audio : public System {
 public:
  // The record keeps this many recent cues; older ones are dropped.
  static constexpr size_t kRecordLimit = 4096;

  explicit Audio(const AudioOptions& options = {}, const TimeState* clock = nullptr);
  ~Audio() override;
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Plays a cue once at `volume` (0..1). An unknown name logs once and plays
  // nothing.
  void PlayOneShot(std::string_view name, float volume = 1.f);
  void SetMuted(bool muted);
  bool muted() const { return muted_; }
  // The master volume alone; SetVolumes sets all three.
  void SetVolume(float volume);
  float volume() const { return volume_; }
  void SetVolumes(float master, float music, float effects);

  // Music and ambience by name. A composer builds the sound only where it
  // will be heard (`rendersSound`); a null loop or bed still counts as
  // playing, by name, so a silent run records what a player would hear.
  bool rendersSound() const { return useDevice_ && !deviceFailed_; }
  void PlayMusic(std::string_view name, std::shared_ptr<const MusicLoop> loop,
                 float fadeSeconds = 2.f);
  void PlaySting(std::string_view name, std::shared_ptr<const MusicLoop::Sound> sting,
                 float volume = 1.f);
  void PlayAmbience(std::string_view name, std::shared_ptr<const AmbienceBed> bed,
                    float fadeSeconds = 2.f);
  // Level 0..1 of one group of the ambience's layers (a distance, a place).
  void SetAmbienceLevel(int group, float level, float seconds = 0.5f);
  const std::string& musicName() const { return musicName_; }
  const std::string& ambienceName() const { return ambienceName_; }
  uint64_t stingCount() const { return stingCount_; }

  // Follows the scene's pause: a paused game's music fades out.
  void SampleInput(Scene& scene) override;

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
  void LogLine(const std::string& line) const;

  friend std::unique_ptr<Audio> InstallAudio(Scene&, const AudioOptions&);

  const TimeState* clock_;
  Scene* providedTo_ = nullptr;
  CueBank bank_;  // outlives the device: voices point into it
  Mixer mixer_;
  std::deque<PlayedCue> played_;
  uint64_t playedCount_ = 0;
  std::set<std::string, std::less<>> unknownLogged_;
  std::string musicName_, ambienceName_;
  uint64_t stingCount_ = 0;
  bool hasBed_ = false;  // a loop or bed that wants the device
  float volume_ = 1.f;
  float musicVolume_ = 1.f;
  float effectsVolume_ = 1.f;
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
