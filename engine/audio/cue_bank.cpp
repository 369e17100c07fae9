#include "engine/audio/cue_bank.h"

#include "engine/audio/synth.h"

namespace sv {
namespace {

using synth::Envelope;
using synth::Noise;
using synth::Tone;
using synth::Track;
using synth::Wave;

// Power counted in: a bright two-note coin tick.
std::vector<float> PowerCue() {
  Envelope ping{0.002f, 0.09f, 0.f, 0.01f};
  return Track(0.16f)
      .Add(Tone{0.f, 0.07f, 1318.5f, 0.f, Wave::Sine, 1.f, ping})
      .Add(Tone{0.f, 0.07f, 2637.f, 0.f, Wave::Sine, 0.25f, ping})
      .Add(Tone{0.05f, 0.1f, 1975.5f, 0.f, Wave::Sine, 0.9f, ping})
      .Add(Tone{0.05f, 0.1f, 3951.f, 0.f, Wave::Sine, 0.2f, ping})
      .Finish(0.6f);
}

// A station bought or the map grown: a rising major arpeggio that rings.
std::vector<float> AppearCue() {
  Envelope bell{0.004f, 0.5f, 0.f, 0.05f};
  Track t(0.9f);
  const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
  for (int i = 0; i < 4; ++i) {
    float at = 0.07f * static_cast<float>(i);
    t.Add(Tone{at, 0.6f, notes[i], 0.f, Wave::Sine, 0.8f, bell});
    t.Add(Tone{at, 0.4f, notes[i] * 2.f, 0.f, Wave::Triangle, 0.15f, bell});
  }
  return t.Finish(0.7f);
}

// Something moving past: a swept band of noise.
std::vector<float> MovingCue() {
  return Track(0.4f)
      .Add(Noise{0.f, 0.4f, 1.f, Envelope{0.15f, 0.25f, 0.f, 0.1f}, 400.f, 3000.f, 250.f, 7u})
      .Finish(0.5f);
}

// First attack sound: a snap of teeth with a short low thump.
std::vector<float> BiteCue() {
  return Track(0.2f)
      .Add(Noise{0.f, 0.06f, 1.f, Envelope{0.001f, 0.05f, 0.f, 0.01f}, 6000.f, 1500.f, 500.f, 11u})
      .Add(Tone{0.f, 0.15f, 180.f, 70.f, Wave::Sine, 0.9f, Envelope{0.002f, 0.12f, 0.f, 0.02f}})
      .Finish(0.8f);
}

// Second attack sound: a short roar, a buzzing low voice with growl.
std::vector<float> RoarCue() {
  Envelope voice{0.06f, 0.5f, 0.35f, 0.2f};
  return Track(0.7f)
      .Add(Tone{0.f, 0.7f, 120.f, 85.f, Wave::Saw, 0.5f, voice, 9.f, 0.04f})
      .Add(Tone{0.f, 0.7f, 241.f, 170.f, Wave::Triangle, 0.3f, voice, 9.f, 0.04f})
      .Add(Noise{0.f, 0.7f, 0.6f, voice, 900.f, 500.f, 120.f, 23u})
      .Finish(0.8f);
}

// Power taken away: a falling pair of tones.
std::vector<float> PowerLostCue() {
  Envelope fall{0.005f, 0.2f, 0.3f, 0.08f};
  return Track(0.45f)
      .Add(Tone{0.f, 0.2f, 660.f, 520.f, Wave::Triangle, 0.8f, fall})
      .Add(Tone{0.18f, 0.27f, 494.f, 330.f, Wave::Triangle, 0.8f, fall})
      .Finish(0.6f);
}

// Not enough power: two soft low buzzes.
std::vector<float> NoPowerCue() {
  Envelope buzz{0.01f, 0.08f, 0.5f, 0.03f};
  return Track(0.32f)
      .Add(Tone{0.f, 0.12f, 196.f, 0.f, Wave::Square, 0.35f, buzz})
      .Add(Tone{0.f, 0.12f, 98.f, 0.f, Wave::Sine, 0.6f, buzz})
      .Add(Tone{0.17f, 0.14f, 185.f, 0.f, Wave::Square, 0.35f, buzz})
      .Add(Tone{0.17f, 0.14f, 92.5f, 0.f, Wave::Sine, 0.6f, buzz})
      .Finish(0.5f);
}

// A blow landing: a deep thud with a click on top.
std::vector<float> HitCue() {
  return Track(0.3f)
      .Add(Tone{0.f, 0.28f, 110.f, 40.f, Wave::Sine, 1.f, Envelope{0.002f, 0.25f, 0.f, 0.03f}})
      .Add(Noise{0.f, 0.04f, 0.5f, Envelope{0.001f, 0.03f, 0.f, 0.01f}, 3000.f, 0.f, 300.f, 5u})
      .Finish(0.85f);
}

// Water: a noisy burst that settles into low bubbling.
std::vector<float> SplashCue() {
  return Track(0.6f)
      .Add(Noise{0.f, 0.6f, 1.f, Envelope{0.01f, 0.5f, 0.f, 0.08f}, 5000.f, 600.f, 200.f, 31u})
      .Add(Tone{0.05f, 0.25f, 420.f, 900.f, Wave::Sine, 0.15f, Envelope{0.01f, 0.2f, 0.f, 0.03f}})
      .Finish(0.6f);
}

// Something breaking: a crack followed by rattling bits.
std::vector<float> BreakCue() {
  Envelope crack{0.001f, 0.04f, 0.f, 0.005f};
  Track t(0.45f);
  t.Add(Noise{0.f, 0.1f, 1.f, Envelope{0.001f, 0.09f, 0.f, 0.01f}, 8000.f, 2000.f, 400.f, 41u});
  const float at[] = {0.09f, 0.15f, 0.2f, 0.27f, 0.33f};
  for (int i = 0; i < 5; ++i) {
    t.Add(Noise{at[i], 0.05f, 0.5f - 0.07f * static_cast<float>(i), crack, 5000.f, 0.f, 800.f,
                static_cast<uint32_t>(43 + i)});
  }
  t.Add(Tone{0.f, 0.2f, 150.f, 60.f, Wave::Sine, 0.5f, Envelope{0.002f, 0.15f, 0.f, 0.02f}});
  return t.Finish(0.75f);
}

// A button press.
std::vector<float> ClickCue() {
  return Track(0.05f)
      .Add(Tone{0.f, 0.04f, 1800.f, 1200.f, Wave::Sine, 1.f, Envelope{0.001f, 0.03f, 0.f, 0.005f}})
      .Finish(0.4f);
}

// A rewarded video paid out: a bright fanfare.
std::vector<float> RewardCue() {
  Envelope note{0.005f, 0.3f, 0.2f, 0.08f};
  Track t(0.8f);
  const float notes[] = {783.99f, 987.77f, 1174.66f, 1567.98f};
  const float at[] = {0.f, 0.09f, 0.18f, 0.3f};
  for (int i = 0; i < 4; ++i) {
    float len = i == 3 ? 0.5f : 0.15f;
    t.Add(Tone{at[i], len, notes[i], 0.f, Wave::Triangle, 0.7f, note});
    t.Add(Tone{at[i], len, notes[i] * 1.5f, 0.f, Wave::Sine, 0.2f, note});
  }
  return t.Finish(0.65f);
}

}  // namespace

float CueBuffer::seconds() const {
  return static_cast<float>(samples.size()) / static_cast<float>(synth::kSampleRate);
}

CueBank::CueBank() {
  cues_["Power"].samples = PowerCue();
  cues_["Appear"].samples = AppearCue();
  cues_["Moving"].samples = MovingCue();
  cues_["Bite"].samples = BiteCue();
  cues_["Roar"].samples = RoarCue();
  cues_["PowerLost"].samples = PowerLostCue();
  cues_["NoPower"].samples = NoPowerCue();
  cues_["Hit"].samples = HitCue();
  cues_["Splash"].samples = SplashCue();
  cues_["Break"].samples = BreakCue();
  cues_["Click"].samples = ClickCue();
  cues_["Reward"].samples = RewardCue();
}

const CueBuffer* CueBank::Find(std::string_view name) const {
  auto it = cues_.find(name);
  return it == cues_.end() ? nullptr : &it->second;
}

std::vector<std::string> CueBank::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, cue] : cues_) out.push_back(name);
  return out;
}

}  // namespace sv
