/*
 * Renders single notes, drum hits, animal calls and water sounds into sample buffers. Each recipe
 * lays its voices on a sv::synth::Track and returns what Finish gives. Pitched instruments take a
 * MIDI number and go through NoteHz, while the ambience sounds use frequencies of their own, and
 * those with a `kind` choose a variant by remainder. No state is kept here between calls, and
 * noise seeds are fixed, passed in or made from `kind`.
 */
#include "game/sound/instruments.h"

#include <cmath>

#include "engine/audio/synth.h"

namespace game::sound {
namespace {

using sv::synth::Envelope;
using sv::synth::Noise;
using sv::synth::Pluck;
using sv::synth::Tone;
using sv::synth::Track;
using sv::synth::Wave;

}  // namespace

// Equal temperament around note 69 at 440 Hz: twelve steps double the frequency, so 57 gives 220
// Hz and 81 gives 880 Hz.
float NoteHz(float midi) { return 440.f * std::pow(2.f, (midi - 69.f) / 12.f); }

std::vector<float> KoraNote(float midi, float seconds, uint32_t seed, int rate) {
  const float f = NoteHz(midi);
  Track t(seconds, rate);
  t.Add(Pluck{0.f, seconds, f, 1.f, 0.997f, 0.45f, seed});
  // A quiet sine under the string gives it body without more brightness.
  t.Add(
      Tone{0.f, seconds, f, 0.f, Wave::Sine, 0.35f, Envelope{0.003f, seconds * 0.6f, 0.f, 0.05f}});
  return t.Finish(0.7f);
}

// The ring scales with `seconds`, but the strike keeps its 0.25 s, so long and short notes open
// with the same knock. At note 69 the strike lies at 440 * 3.93, about 1729 Hz.
std::vector<float> MalletNote(float midi, float seconds, int rate) {
  const float f = NoteHz(midi);
  Track t(seconds, rate);
  t.Add(Tone{0.f, seconds, f, 0.f, Wave::Sine, 1.f, Envelope{0.004f, seconds * 0.8f, 0.f, 0.05f}});
  // The bar's fourth partial, gone in a moment: the strike.
  t.Add(Tone{0.f, 0.25f, f * 3.93f, 0.f, Wave::Sine, 0.22f, Envelope{0.001f, 0.12f, 0.f, 0.02f}});
  t.Add(Tone{0.f, seconds, f * 2.f, 0.f, Wave::Sine, 0.12f,
             Envelope{0.003f, seconds * 0.3f, 0.f, 0.05f}});
  return t.Finish(0.7f);
}

std::vector<float> PadNote(float midi, float seconds, float warmth, int rate) {
  const float f = NoteHz(midi);
  // Rise and fall are shares of the length: an 8.5 s pad takes 2.55 s to swell and 2.975 s to
  // fade.
  const float attack = seconds * 0.3f;
  const float release = seconds * 0.35f;
  Envelope swell{attack, 0.f, 1.f, release};
  Track t(seconds, rate);
  // Three voices a little apart in pitch, slowly beating against each other.
  t.Add(Tone{0.f, seconds, f, 0.f, Wave::Sine, 1.f, swell, 0.f, 0.f});
  // Warmth thins out both triangle voices: 0.85 leaves each a gain of 0.45 * 0.15 = 0.0675, and at
  // 1 only the sines remain, without the beating. For a 220 Hz note this voice lies about 0.88 Hz
  // above the plain one, a little under one beat a second.
  t.Add(Tone{0.f, seconds, f * 1.004f, 0.f, Wave::Triangle, 0.45f * (1.f - warmth), swell, 0.25f,
             0.002f});
  t.Add(Tone{0.f, seconds, f * 0.996f, 0.f, Wave::Triangle, 0.45f * (1.f - warmth), swell, 0.31f,
             0.002f});
  t.Add(Tone{0.f, seconds, f * 2.f, 0.f, Wave::Sine, 0.12f + 0.1f * (1.f - warmth), swell});
  return t.Finish(0.6f);
}

std::vector<float> BassNote(float midi, float seconds, int rate) {
  const float f = NoteHz(midi);
  Track t(seconds, rate);
  t.Add(Tone{0.f, seconds, f, 0.f, Wave::Sine, 1.f, Envelope{0.01f, seconds * 0.7f, 0.25f, 0.15f}});
  t.Add(Tone{0.f, seconds, f * 2.f, 0.f, Wave::Triangle, 0.15f,
             Envelope{0.01f, seconds * 0.3f, 0.f, 0.1f}});
  return t.Finish(0.75f);
}

std::vector<float> FluteNote(float midi, float seconds, int rate) {
  const float f = NoteHz(midi);
  Envelope breath{0.12f, 0.3f, 0.7f, 0.25f};
  Track t(seconds, rate);
  t.Add(Tone{0.f, seconds, f, 0.f, Wave::Sine, 1.f, breath, 5.f, 0.006f});
  t.Add(Tone{0.f, seconds, f * 2.f, 0.f, Wave::Sine, 0.18f, breath, 5.f, 0.006f});
  // The noise band is given in multiples of f, so the hiss moves with the pitch of the note.
  t.Add(Noise{0.f, seconds, 0.08f, breath, f * 3.f, 0.f, f * 0.8f, 71u});
  return t.Finish(0.55f);
}

// Has no pitch: length and seed are all that tell one shaker from another.
std::vector<float> ShakerHit(float seconds, uint32_t seed, int rate) {
  return Track(seconds, rate)
      .Add(Noise{0.f, seconds, 1.f, Envelope{0.008f, seconds * 0.7f, 0.f, 0.01f}, 9000.f, 0.f,
                 4500.f, seed})
      .Finish(0.5f);
}

// The pitch falls from 1.6 times the note to the note itself: 45 starts at 176 Hz and settles at
// 110 Hz. The 30 ms noise slap is the same for every note.
std::vector<float> HandDrum(float midi, float seconds, int rate) {
  const float f = NoteHz(midi);
  return Track(seconds, rate)
      .Add(Tone{0.f, seconds, f * 1.6f, f, Wave::Sine, 1.f,
                Envelope{0.002f, seconds * 0.8f, 0.f, 0.03f}})
      .Add(Noise{0.f, 0.03f, 0.25f, Envelope{0.001f, 0.02f, 0.f, 0.005f}, 2500.f, 0.f, 300.f, 9u})
      .Finish(0.75f);
}

// The pitch rises by half, a musical fifth: note 81 goes from 880 to 1320 Hz.
std::vector<float> DropNote(float midi, int rate) {
  const float f = NoteHz(midi);
  return Track(0.35f, rate)
      .Add(Tone{0.f, 0.35f, f, f * 1.5f, Wave::Sine, 1.f, Envelope{0.002f, 0.25f, 0.f, 0.05f}})
      .Finish(0.6f);
}

std::vector<float> BirdChirp(int kind) {
  Track t(0.9f);
  const Envelope chirp{0.004f, 0.05f, 0.3f, 0.02f};
  // Kind 5 sings the same song as kind 1. A new song has to fit the 0.9 s track; the longest here,
  // the warbled phrase, ends at 0.58 s.
  switch (kind % 4) {
    case 0:  // two quick rising notes
      t.Add(Tone{0.f, 0.07f, 3200.f, 4300.f, Wave::Sine, 1.f, chirp});
      t.Add(Tone{0.11f, 0.09f, 3400.f, 4700.f, Wave::Sine, 1.f, chirp});
      break;
    case 1:  // a falling whistle
      t.Add(Tone{0.f, 0.28f, 4200.f, 2600.f, Wave::Sine, 1.f, Envelope{0.02f, 0.2f, 0.4f, 0.06f}});
      break;
    case 2:  // a trill
      // Notes start 55 ms apart and last 40 ms, so 15 ms of silence separates them; the gain falls
      // from 1 to 0.52 at the seventh.
      for (int i = 0; i < 7; ++i) {
        t.Add(Tone{0.055f * static_cast<float>(i), 0.04f, 3900.f, 3300.f, Wave::Sine,
                   1.f - 0.08f * static_cast<float>(i), chirp});
      }
      break;
    default:  // a warbled phrase
      t.Add(Tone{0.f, 0.16f, 2600.f, 3300.f, Wave::Sine, 1.f, chirp, 22.f, 0.05f});
      t.Add(Tone{0.2f, 0.22f, 3100.f, 2500.f, Wave::Sine, 0.9f, chirp, 18.f, 0.05f});
      t.Add(Tone{0.48f, 0.1f, 3600.f, 4100.f, Wave::Sine, 0.8f, chirp});
      break;
  }
  return t.Finish(0.5f);
}

std::vector<float> DoveCall() {
  // Far off: a soft low "hoo-hoo-hooo".
  const Envelope hoo{0.05f, 0.2f, 0.6f, 0.12f};
  // The last call ends at 0.84 + 0.6 = 1.44 s, so lengthening it means lengthening the track too.
  return Track(1.5f)
      .Add(Tone{0.f, 0.3f, 520.f, 470.f, Wave::Sine, 0.9f, hoo})
      .Add(Tone{0.42f, 0.3f, 560.f, 500.f, Wave::Sine, 1.f, hoo})
      .Add(Tone{0.84f, 0.6f, 540.f, 440.f, Wave::Sine, 0.9f, hoo})
      .Finish(0.45f);
}

std::vector<float> CricketTrain(int kind) {
  const float f = 4300.f + 350.f * static_cast<float>(kind % 3);
  // Pitch and pulse count grow together: kind 0 has three pulses at 4300 Hz, kind 2 has five at
  // 5000 Hz.
  const int pulses = 3 + kind % 3;
  Track t(0.6f);
  for (int i = 0; i < pulses; ++i) {
    // Each chirp is a few fast wing strokes.
    t.Add(Tone{0.085f * static_cast<float>(i), 0.05f, f, 0.f, Wave::Sine, 1.f,
               Envelope{0.004f, 0.03f, 0.5f, 0.01f}, 180.f, 0.f});
  }
  return t.Finish(0.35f);
}

std::vector<float> FrogCroak(int kind) {
  const float f = 140.f + 40.f * static_cast<float>(kind % 2);
  Track t(0.5f);
  for (int i = 0; i < 2; ++i) {
    float at = 0.18f * static_cast<float>(i);
    t.Add(Tone{at, 0.14f, f, f * 0.85f, Wave::Saw, 0.5f, Envelope{0.01f, 0.08f, 0.4f, 0.03f}, 30.f,
               0.1f});
    t.Add(Tone{at, 0.14f, f * 2.f, 0.f, Wave::Sine, 0.6f, Envelope{0.01f, 0.08f, 0.4f, 0.03f}});
  }
  return t.Finish(0.45f);
}

std::vector<float> WaterPlop(int kind) {
  // Kinds 0 and 3 share the 600 Hz pitch but not the splash, whose seed uses the whole `kind`.
  const float f = 600.f + 180.f * static_cast<float>(kind % 3);
  return Track(0.3f)
      .Add(Tone{0.f, 0.12f, f, f * 2.2f, Wave::Sine, 1.f, Envelope{0.002f, 0.1f, 0.f, 0.02f}})
      .Add(Noise{0.f, 0.2f, 0.3f, Envelope{0.002f, 0.15f, 0.f, 0.03f}, 3000.f, 800.f, 400.f,
                 static_cast<uint32_t>(61 + kind)})
      .Finish(0.45f);
}

}  // namespace game::sound
