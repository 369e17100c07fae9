#pragma once
// The instruments the game's music and ambience are played on, each a note
// rendered once on the synthesiser. Pitches are MIDI note numbers; `rate` is
// the sample rate a note is rendered at (lower for low sounds, to save memory).
#include <cstdint>
#include <vector>

#include "engine/audio/synth.h"

namespace game::sound {

float NoteHz(float midi);

// Music.
constexpr int kFullRate = sv::synth::kSampleRate;

// Music.
std::vector<float> KoraNote(float midi, float seconds, uint32_t seed, int rate = kFullRate);
std::vector<float> MalletNote(float midi, float seconds, int rate = kFullRate);
// A slow swell; warmth 0..1 dulls it.
std::vector<float> PadNote(float midi, float seconds, float warmth, int rate = kFullRate);
std::vector<float> BassNote(float midi, float seconds, int rate = kFullRate);
std::vector<float> FluteNote(float midi, float seconds, int rate = kFullRate);  // breathy
std::vector<float> ShakerHit(float seconds, uint32_t seed, int rate = kFullRate);
std::vector<float> HandDrum(float midi, float seconds, int rate = kFullRate);
std::vector<float> DropNote(float midi, int rate = kFullRate);  // a water drop's plink

// Ambience.
std::vector<float> BirdChirp(int kind);  // a few kinds of song
std::vector<float> DoveCall();
std::vector<float> CricketTrain(int kind);
std::vector<float> FrogCroak(int kind);
std::vector<float> WaterPlop(int kind);

}  // namespace game::sound
