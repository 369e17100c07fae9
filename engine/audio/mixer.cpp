/*
 * Mixes cues, music, stings and ambience into one mono stream, block by block. Other threads
 * change voices, decks and ramp targets under the mutex, and MixBlock takes the same mutex for
 * each block, so a change is heard from the next block on. Music and ambience each have two decks:
 * 0 is current, 1 is fading out. Each source is summed into its own buffer first, because the
 * loudness of the cues decides how far the music and ambience are turned down.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/cue_bank.h"

namespace sv {
namespace {

constexpr float kRate = static_cast<float>(synth::kSampleRate);
// A volume change is ramped over this; a mute is quicker.
constexpr float kVolumeRamp = 0.05f;
constexpr float kMuteRamp = 0.01f;
// The effects level at which the ducking is deepest.
constexpr float kDuckFull = 0.2f;

float Clean(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

// Per-sample factor of a one-pole follower: after `seconds`, about 37% (1/e) of the distance to a
// steady target remains.
float Coefficient(float seconds) { return 1.f - std::exp(-1.f / (seconds * kRate)); }

}  // namespace

// The voice keeps a pointer to the cue, not a copy, so the cue must outlive its playing.
void Mixer::Play(const CueBuffer& cue, float gain) {
  if (cue.samples.empty() || !(gain > 0.f)) return;
  std::lock_guard lock(mutex_);
  // Voices are stored in the order they started, so the first is the oldest.
  if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
  voices_.push_back({&cue, 0, gain});
}

void Mixer::StopAll() {
  std::lock_guard lock(mutex_);
  voices_.clear();
}

void Mixer::PlaySting(std::shared_ptr<const MusicLoop::Sound> sting, float gain) {
  if (!sting || sting->samples.empty() || !(gain > 0.f)) return;
  std::lock_guard lock(mutex_);
  if (stings_.size() >= kMaxStings) stings_.erase(stings_.begin());
  stings_.push_back({std::move(sting), 0, std::min(gain, 1.f)});
  stingDip_.To(kStingDip, 0.15f);
}

namespace {

// The playing deck becomes the outgoing one and fades from where it is; the
// new one starts on the other deck and fades in.
template <typename Player, typename Item>
void Crossfade(std::array<Player, 2>& decks, std::array<GainRamp, 2>& fades, Item item,
               float fadeSeconds, void (Player::*start)(Item)) {
  float fade = std::isfinite(fadeSeconds) ? std::max(fadeSeconds, 0.02f) : 0.02f;
  // Swapping the ramps with the decks keeps each level with its player: a loop only 0.4 faded in
  // starts fading out from 0.4. Whatever was still on deck 1 is replaced by the new item.
  std::swap(decks[0], decks[1]);
  std::swap(fades[0], fades[1]);
  fades[1].To(0.f, fade);
  (decks[0].*start)(std::move(item));
  // The swapped-in ramp still holds the other deck's level. To works out its step from the current
  // value, so the reset must come first.
  fades[0].Set(0.f);
  fades[0].To(1.f, fade);
}

}  // namespace

void Mixer::SetMusic(std::shared_ptr<const MusicLoop> loop, float fadeSeconds) {
  std::lock_guard lock(mutex_);
  Crossfade(music_, musicFade_, std::move(loop), fadeSeconds, &MusicPlayer::Start);
}

void Mixer::SetAmbience(std::shared_ptr<const AmbienceBed> bed, float fadeSeconds) {
  std::lock_guard lock(mutex_);
  Crossfade(ambience_, ambienceFade_, std::move(bed), fadeSeconds, &AmbiencePlayer::Start);
}

void Mixer::SetAmbienceLevel(int group, float level, float seconds) {
  std::lock_guard lock(mutex_);
  // Reaches the current bed only; the outgoing one keeps its levels while it fades.
  ambience_[0].SetLevel(group, level, seconds);
}

void Mixer::HoldMusic(bool held) {
  std::lock_guard lock(mutex_);
  // Audio passes on the pause state whether or not it changed. Restarting the ramp on each call
  // would shrink its step each time and drag the fade out.
  if (held == held_) return;
  held_ = held;
  hold_.To(held ? 0.f : 1.f, held ? kHoldFadeOut : kHoldFadeIn);
}

bool Mixer::musicHeld() const {
  std::lock_guard lock(mutex_);
  return held_;
}

void Mixer::SetVolumes(const MixVolumes& v) {
  std::lock_guard lock(mutex_);
  volumes_ = {Clean(v.master), Clean(v.music), Clean(v.effects), v.muted};
  // A mute changes only the ramp's target; volumes_ keeps the master level for unmuting.
  master_.To(volumes_.muted ? 0.f : volumes_.master, volumes_.muted ? kMuteRamp : kVolumeRamp);
  musicGain_.To(volumes_.music, kVolumeRamp);
  effects_.To(volumes_.effects, kVolumeRamp);
}

MixVolumes Mixer::volumes() const {
  std::lock_guard lock(mutex_);
  return volumes_;
}

void Mixer::SetMasterGain(float gain) {
  MixVolumes v = volumes();
  v.master = gain;
  SetVolumes(v);
}

void Mixer::Mix(float* out, int frames) {
  // The scratch for one deck holds kBlock samples, so longer requests are split; the last block
  // may be shorter.
  for (int done = 0; done < frames; done += kBlock)
    MixBlock(out + done, std::min(kBlock, frames - done));
}

void Mixer::MixBlock(float* out, int frames) {
  std::fill(fx_.begin(), fx_.begin() + frames, 0.f);
  std::fill(mus_.begin(), mus_.begin() + frames, 0.f);
  std::fill(amb_.begin(), amb_.begin() + frames, 0.f);
  std::lock_guard lock(mutex_);

  for (Voice& v : voices_) {
    const auto& s = v.cue->samples;
    size_t n = std::min<size_t>(static_cast<size_t>(frames), s.size() - v.position);
    for (size_t i = 0; i < n; ++i) fx_[i] += v.gain * s[v.position + i];
    v.position += n;
  }
  std::erase_if(voices_, [](const Voice& v) { return v.position >= v.cue->samples.size(); });

  // The loops render at full level; their fades are applied sample by sample below.
  std::array<float, kBlock> deck{};
  for (size_t d = 0; d < music_.size(); ++d) {
    if (!music_[d].loop()) continue;
    std::fill(deck.begin(), deck.begin() + frames, 0.f);
    music_[d].Render(deck.data(), frames, 1.f);
    GainRamp& fade = musicFade_[d];
    // The dip is read here but not advanced, since two decks may share it; it moves on once per
    // sample after the stings.
    for (int i = 0; i < frames; ++i) mus_[i] += fade.Next() * stingDip_.value() * deck[i];
    // Only the outgoing deck is released, once its fade has reached zero.
    if (d == 1 && fade.settled() && fade.value() == 0.f) music_[d].Stop();
  }
  for (size_t d = 0; d < ambience_.size(); ++d) {
    if (!ambience_[d].bed()) continue;
    std::fill(deck.begin(), deck.begin() + frames, 0.f);
    ambience_[d].Render(deck.data(), frames, 1.f);
    GainRamp& fade = ambienceFade_[d];
    for (int i = 0; i < frames; ++i) amb_[i] += fade.Next() * deck[i];
    if (d == 1 && fade.settled() && fade.value() == 0.f) ambience_[d].Start(nullptr);
  }
  for (StingVoice& v : stings_) {
    // Added after the dip, so a sting is not lowered by it, but it still gets the room, music
    // volume, pause fade and ducking. AddTo cuts the block at the sting's end.
    MusicLoop::AddTo(*v.sound, v.position, frames, v.gain, mus_.data());
    v.position += frames;
  }
  std::erase_if(stings_, [](const StingVoice& v) { return v.position >= v.sound->length(); });
  // The target check starts the rise only once; calling To in every block would keep stretching
  // it.
  if (stings_.empty() && stingDip_.target() < 1.f) stingDip_.To(1.f, 1.2f);
  // Only music and stings pass through the room; cues and ambience bypass it.
  room_.Process(mus_.data(), frames, kRoom);
  for (int i = 0; i < frames; ++i) stingDip_.Next();

  static const float attack = Coefficient(0.005f);
  static const float release = Coefficient(0.35f);
  for (int i = 0; i < frames; ++i) {
    const float effects = effects_.Next();
    const float fx = fx_[i] * effects;
    const float level = std::fabs(fx);
    // Follows the cues quickly as they get louder and slowly as they fade, so the bed does not
    // flutter between sounds.
    envelope_ += (level > envelope_ ? attack : release) * (level - envelope_);
    // An envelope of 0.1 is half of kDuckFull and takes the gain halfway from 1 to kDuckFloor; 0.2
    // or more takes it all the way.
    duck_ = 1.f - (1.f - kDuckFloor) * std::min(1.f, envelope_ / kDuckFull);
    // Ambience follows the effects volume and ignores the pause fade, which acts on the music bus
    // alone.
    const float bed = duck_ * (musicGain_.Next() * hold_.Next() * mus_[i] + effects * amb_[i]);
    // tanh keeps the sum within -1 to 1 however many sounds overlap, bending loud peaks instead of
    // cutting them flat.
    out[i] = std::tanh(master_.Next() * (fx + bed));
  }
}

int Mixer::activeVoices() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(voices_.size());
}

int Mixer::musicVoices() const {
  std::lock_guard lock(mutex_);
  return music_[0].voices() + music_[1].voices() + static_cast<int>(stings_.size());
}

int Mixer::ambienceVoices() const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const AmbiencePlayer& a : ambience_) {
    // Every layer of a bed counts, even one whose group is at level 0.
    if (a.bed()) n += static_cast<int>(a.bed()->layers.size()) + a.voices();
  }
  return n;
}

float Mixer::duckLevel() const {
  std::lock_guard lock(mutex_);
  return duck_;
}

int64_t Mixer::musicPosition() const {
  std::lock_guard lock(mutex_);
  return music_[0].position();
}

}  // namespace sv
