/*
 * Turns requests by name into mixer calls and keeps a log and record of them, heard or not. The
 * game sets cues, music, ambience and volumes here, while SDL pulls samples through FillFromMixer
 * on its own thread; the two sides share only the mixer, which does the locking. Each path that
 * could make sound checks the mute first and then calls OpenDevice, so a muted run leaves the
 * device closed. InstallAudio ties the service to a scene and the destructor undoes that.
 */
#include "engine/audio/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/synth.h"
#include "engine/core/log.h"

namespace sv {
namespace {

// SDL gives the size in bytes. The stream is mono float, so 2048 bytes are 512 frames.
void FillFromMixer(void* user, Uint8* stream, int bytes) {
  auto* mixer = static_cast<Mixer*>(user);
  mixer->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

// NaN would pass through std::clamp unchanged, so it is caught first; an infinity also becomes 0,
// not 1.
float CleanVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

}  // namespace

Audio::Audio(const AudioOptions& options, const TimeState* clock)
    : clock_(clock),
      muted_(options.muted),
      useDevice_(options.useDevice),
      logCues_(options.logCues) {}

Audio::~Audio() {
  if (providedTo_) providedTo_->RemoveSystem(this);
  // The callback reads mixer_, so the device must be closed before the members are destroyed.
  CloseDevice();
  // Another Audio may have been provided since; its entry is left alone.
  if (providedTo_ && providedTo_->Get<Audio>() == this) providedTo_->Provide<Audio>(nullptr);
}

void Audio::PlayOneShot(std::string_view name, float volume) {
  const CueBuffer* cue = bank_.Find(name);
  if (!cue) {
    if (unknownLogged_.emplace(name).second) {
      LogWarn("audio: no cue named \"" + std::string(name) + "\"; nothing played");
    }
    return;
  }
  float v = CleanVolume(volume);
  // OpenDevice comes last so that a cue nobody could hear does not open the device.
  bool audible = !muted_ && v > 0.f && volume_ * effectsVolume_ > 0.f && OpenDevice();
  if (audible) mixer_.Play(*cue, v);

  PlayedCue rec{clock_ ? clock_->time : 0.f, std::string(name), v, audible};
  if (played_.size() >= kRecordLimit) played_.pop_front();
  played_.push_back(rec);
  ++playedCount_;
  if (logCues_) {
    char vol[16];
    std::snprintf(vol, sizeof vol, "%.2f", static_cast<double>(v));
    Log("cue " + rec.name + " " + vol);
  }
}

void Audio::LogLine(const std::string& line) const {
  if (logCues_) Log(line);
}

void Audio::SetMuted(bool muted) {
  muted_ = muted;
  // Cues in flight are dropped and do not resume on unmuting. Music and ambience stay on their
  // decks, silenced by the master gain.
  if (muted) mixer_.StopAll();
  mixer_.SetVolumes({volume_, musicVolume_, effectsVolume_, muted_});
  // Unmuted with music waiting: it is heard from now on.
  if (!muted_ && hasBed_) OpenDevice();
}

void Audio::SetVolume(float volume) { SetVolumes(volume, musicVolume_, effectsVolume_); }

void Audio::SetVolumes(float master, float music, float effects) {
  volume_ = CleanVolume(master);
  musicVolume_ = CleanVolume(music);
  effectsVolume_ = CleanVolume(effects);
  mixer_.SetVolumes({volume_, musicVolume_, effectsVolume_, muted_});
}

void Audio::PlayMusic(std::string_view name, std::shared_ptr<const MusicLoop> loop,
                      float fadeSeconds) {
  // An empty name matches the initial state, so it does nothing before the first music.
  if (name == musicName_) return;  // already playing: a reload keeps its place
  musicName_ = std::string(name);
  LogLine("music " + musicName_);
  if (loop) hasBed_ = true;
  mixer_.SetMusic(std::move(loop), fadeSeconds);
  if (hasBed_ && !muted_) OpenDevice();
}

void Audio::PlaySting(std::string_view name, std::shared_ptr<const MusicLoop::Sound> sting,
                      float volume) {
  // Counted and logged before the checks below, so a muted run reports the same stings.
  ++stingCount_;
  LogLine("sting " + std::string(name));
  if (!sting || muted_ || !OpenDevice()) return;
  mixer_.PlaySting(std::move(sting), CleanVolume(volume));
}

void Audio::PlayAmbience(std::string_view name, std::shared_ptr<const AmbienceBed> bed,
                         float fadeSeconds) {
  if (name == ambienceName_) return;
  ambienceName_ = std::string(name);
  LogLine("ambience " + ambienceName_);
  if (bed) hasBed_ = true;
  mixer_.SetAmbience(std::move(bed), fadeSeconds);
  if (hasBed_ && !muted_) OpenDevice();
}

void Audio::SetAmbienceLevel(int group, float level, float seconds) {
  mixer_.SetAmbienceLevel(group, level, seconds);
}

void Audio::SampleInput(Scene& scene) { mixer_.HoldMusic(scene.paused()); }

bool Audio::OpenDevice() {
  if (device_ || !useDevice_) return true;
  if (deviceFailed_) return false;
  // Set before trying, so both early returns below leave it set; success clears it.
  deviceFailed_ = true;  // one attempt per run; a failure is reported once
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogWarn(std::string("audio: no sound system (") + SDL_GetError() + "); playing silently");
    return false;
  }
  ownsSubsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = synth::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = FillFromMixer;
  want.userdata = &mixer_;
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts our mono float stream to the device.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    LogWarn(std::string("audio: no output device (") + SDL_GetError() + "); playing silently");
    // Balances the init above; with the flag cleared, CloseDevice will not quit the subsystem a
    // second time.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
    return false;
  }
  deviceFailed_ = false;
  // SDL opens a device paused, so the callback starts only here.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void Audio::CloseDevice() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  ownsSubsystem_ = false;
}

std::unique_ptr<Audio> InstallAudio(Scene& scene, const AudioOptions& options) {
  auto audio = std::make_unique<Audio>(options, &scene.time);
  scene.Provide<Audio>(audio.get());
  scene.AddSystem(audio.get());
  audio->providedTo_ = &scene;
  return audio;
}

}  // namespace sv
