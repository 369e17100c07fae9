/*
 * Composes a world's sounds on demand and holds the tools for it. SoundsOf hands out one shared
 * set per world. Score gathers rendered sounds and notes timed in beats, then Finish levels them
 * into a loop; Phrase mixes notes into one short clip. Both are filled first and finished last.
 */
#include "game/sound/score.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/audio/music_player.h"
#include "engine/audio/synth.h"

namespace game::sound {

const char* MomentName(Moment m) {
  switch (m) {
    case Moment::StationBought:
      return "StationBought";
    case Moment::ExtensionStep:
      return "ExtensionStep";
    case Moment::HugePreyKill:
      return "HugePreyKill";
    case Moment::CubGrown:
      return "CubGrown";
  }
  return "";
}

// The lock is held while composing, so a second caller waits and gets the same set; the composers
// must not call back in here. `kept` doesn't own the sets, and only `last` does: after Savanna
// then Rivers, Savanna is composed again unless someone still holds it.
std::shared_ptr<const WorldSounds> SoundsOf(Piece piece) {
  static std::mutex mutex;
  static std::array<std::weak_ptr<const WorldSounds>, 2> kept;
  // The world asked for last stays composed: a restart of it plays on with
  // the same sounds instead of composing them again.
  static std::shared_ptr<const WorldSounds> last;
  std::lock_guard lock(mutex);
  auto& slot = kept[piece == Piece::Rivers ? 1 : 0];
  std::shared_ptr<const WorldSounds> held = slot.lock();
  if (!held) {
    held = std::make_shared<const WorldSounds>(piece == Piece::Rivers ? ComposeRivers()
                                                                      : ComposeSavanna());
    slot = held;
  }
  last = held;
  return held;
}

Score::Score(float bpm, int bars, int beatsPerBar)
    : bpm_(bpm), bars_(bars), beatsPerBar_(beatsPerBar), loop_(60.0 / bpm * bars * beatsPerBar) {}

// For a known key the first sound's index is returned, and `step` and `make` are ignored. Step 2
// renders at half the full rate.
int Score::Sound(const std::string& key, int step,
                 const std::function<std::vector<float>(int)>& make) {
  auto it = sounds_.find(key);
  if (it != sounds_.end()) return it->second;
  int index = static_cast<int>(loop_.sounds.size());
  loop_.sounds.push_back(sv::MusicLoop::Sound::From(make(sv::synth::kSampleRate / step), step));
  sounds_.emplace(key, index);
  return index;
}

void Score::Note(double beat, int sound, float gain) {
  loop_.Add(beat * SecondsPerBeat(), sound, gain);
}

std::shared_ptr<sv::MusicLoop> Score::Finish(float rms) {
  loop_.Finish();
  auto loop = std::make_shared<sv::MusicLoop>(std::move(loop_));
  // The second pass carries the first one's tails, as the game hears it;
  // measured a block at a time, so composing needs no room for a whole pass.
  sv::MusicPlayer player;
  player.Start(loop);
  std::array<float, 4096> block{};
  double sum = 0.0;
  for (int pass = 0; pass < 2; ++pass) {
    for (int64_t at = 0; at < loop->length; at += static_cast<int64_t>(block.size())) {
      const auto n = static_cast<int>(std::min<int64_t>(block.size(), loop->length - at));
      std::fill(block.begin(), block.end(), 0.f);
      player.Render(block.data(), n, 1.f);
      if (pass == 0) continue;
      for (int i = 0; i < n; ++i)
        sum += static_cast<double>(block[static_cast<size_t>(i)]) * block[static_cast<size_t>(i)];
    }
  }
  const double measured = std::sqrt(sum / static_cast<double>(std::max<int64_t>(1, loop->length)));
  if (measured > 0.0) {
    const auto k = static_cast<float>(rms / measured);
    for (sv::MusicLoop::Note& n : loop->notes) n.gain *= k;
  }
  return loop;
}

// The sample count uses rate(), which reads step_, so step_ must be declared ahead of samples_.
Phrase::Phrase(float seconds, int step)
    : step_(std::clamp(step, 1, 4)),
      samples_(static_cast<size_t>(std::max(1.f, seconds * static_cast<float>(rate()))), 0.f) {}

int Phrase::rate() const { return sv::synth::kSampleRate / step_; }

// The note must be rendered at rate(), or its pitch shifts. A negative time starts at 0, and
// whatever runs past the end is dropped.
void Phrase::Add(double seconds, const std::vector<float>& note, float gain) {
  auto first = static_cast<size_t>(std::max(0.0, seconds * rate()));
  for (size_t i = 0; i < note.size() && first + i < samples_.size(); ++i) {
    samples_[first + i] += gain * note[i];
  }
}

std::shared_ptr<sv::MusicLoop::Sound> Phrase::Finish(float peak) {
  float loudest = 0.f;
  for (float s : samples_) loudest = std::max(loudest, std::fabs(s));
  if (loudest > 0.f) {
    for (float& s : samples_) s *= peak / loudest;
  }
  // The last 50 ms fade, so a sting cut short by its length never clicks.
  size_t fade = std::min<size_t>(samples_.size(), static_cast<size_t>(rate() / 20));
  // Runs backwards from the last sample, which becomes exactly 0.
  for (size_t i = 0; i < fade; ++i) {
    samples_[samples_.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  }
  return std::make_shared<sv::MusicLoop::Sound>(sv::MusicLoop::Sound::From(samples_, step_));
}

}  // namespace game::sound
