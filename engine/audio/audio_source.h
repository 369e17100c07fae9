#pragma once
// Plays cues for its object: scene objects list their cues by name (the
// `audioClips` of a component are cue names) and play them through this.
#include <string>

#include "engine/core/component.h"

namespace sv {

class AudioSource : public Component {
  SV_COMPONENT(AudioSource)

  float volume = 1.f;
  bool mute = false;

  void PlayOneShot(const std::string& cue);
  void PlayOneShot(const std::string& cue, float volumeScale);
};

}  // namespace sv
