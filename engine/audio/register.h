#pragma once
// Registers the audio library's component types with the content loader.
namespace sv {
void RegisterAudioTypes();
}  // namespace sv
