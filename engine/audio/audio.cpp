/*
 * Plays named cues through a mixer that SDL drains from its audio callback. PlayOneShot looks up
 * the cue, opens the device when something is first to be heard, and records the request whether
 * or not it sounds. InstallAudio ties an instance to a scene, which must outlive it, since the
 * destructor reaches back into that scene.
 */
#include "engine/audio/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace sv {
namespace {

// SDL calls this on its own audio thread, beside the game's calls to the mixer. The size comes in
// bytes: 2048 bytes are 512 floats.
void FillFromMixer(void* user, Uint8* stream, int bytes) {
  auto* mixer = static_cast<Mixer*>(user);
  mixer->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

// NaN would pass through clamp unchanged, so it becomes 0, and so does infinity.
float CleanVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

}  // namespace

Audio::Audio(const AudioOptions& options, const TimeState* clock)
    : clock_(clock),
      muted_(options.muted),
      useDevice_(options.useDevice),
      logCues_(options.logCues) {}

Audio::~Audio() {
  // Comes first because the device callback holds a pointer to mixer_.
  CloseDevice();
  // Withdraws only itself; another Audio provided since then stays in place.
  if (providedTo_ && providedTo_->Get<Audio>() == this) providedTo_->Provide<Audio>(nullptr);
}

void Audio::PlayOneShot(std::string_view name, float volume) {
  const CueBuffer* cue = bank_.Find(name);
  if (!cue) {
    // emplace succeeds only for a new name, so each unknown cue is warned about once.
    if (unknownLogged_.emplace(name).second) {
      LogWarn("audio: no cue named \"" + std::string(name) + "\"; nothing played");
    }
    return;
  }
  float v = CleanVolume(volume);
  // OpenDevice is tested last, so a muted or zero-volume cue never opens the device.
  bool audible = !muted_ && v > 0.f && volume_ > 0.f && OpenDevice();
  if (audible) mixer_.Play(*cue, v);

  PlayedCue rec{clock_ ? clock_->time : 0.f, std::string(name), v, audible};
  // The oldest record makes room, while playedCount_ goes on counting all of them.
  if (played_.size() >= kRecordLimit) played_.pop_front();
  played_.push_back(rec);
  ++playedCount_;
  if (logCues_) {
    char vol[16];
    std::snprintf(vol, sizeof vol, "%.2f", static_cast<double>(v));
    Log("cue " + rec.name + " " + vol);
  }
}

void Audio::SetMuted(bool muted) {
  muted_ = muted;
  if (muted) mixer_.StopAll();
}

void Audio::SetVolume(float volume) {
  volume_ = CleanVolume(volume);
  mixer_.SetMasterGain(volume_);
}

bool Audio::OpenDevice() {
  // With the device switched off this still reports success, so cues reach the mixer and count as
  // audible.
  if (device_ || !useDevice_) return true;
  if (deviceFailed_) return false;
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
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
    return false;
  }
  deviceFailed_ = false;
  // SDL opens devices paused; this starts the callback.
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
  audio->providedTo_ = &scene;
  return audio;
}

}  // namespace sv
