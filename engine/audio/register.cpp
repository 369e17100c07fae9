/*
 * Hands AudioSource to the engine's type registration in one call.
 */
#include "engine/audio/register.h"

#include "engine/audio/audio_source.h"

namespace sv {

void RegisterAudioTypes() { RegisterType<AudioSource>(); }

}  // namespace sv
