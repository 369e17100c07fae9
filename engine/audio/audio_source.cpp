/*
 * Passes cue requests on to the scene's Audio service, scaled by the source's own volume; without
 * a scene or a service the request is dropped silently.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio.h"
#include "engine/core/scene.h"

namespace sv {

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
  SV_FIELDS(t, volume, mute);
  // The cast picks one of the two overloads.
  t.Op("PlayOneShot",
       static_cast<void (AudioSource::*)(const std::string&)>(&AudioSource::PlayOneShot));
}

void AudioSource::PlayOneShot(const std::string& cue) { PlayOneShot(cue, 1.f); }

void AudioSource::PlayOneShot(const std::string& cue, float volumeScale) {
  if (mute) return;
  Scene* s = gameObject().scene();
  if (Audio* audio = s ? s->Get<Audio>() : nullptr) audio->PlayOneShot(cue, volume * volumeScale);
}

}  // namespace sv
