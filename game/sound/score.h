#pragma once
// Writing music for the mixer: notes placed by beat, each distinct note
// rendered once, the loop brought to a set loudness. And the pieces the game
// plays: a loop, an ambience and the stings of the big moments for each world.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/loops.h"

namespace game::sound {

enum class Piece { Savanna, Rivers };
enum class Moment { StationBought, ExtensionStep, HugePreyKill, CubGrown };
inline constexpr int kMoments = 4;
const char* MomentName(Moment m);

struct WorldSounds {
  std::shared_ptr<const sv::MusicLoop> music;
  std::shared_ptr<const sv::AmbienceBed> ambience;
  std::array<std::shared_ptr<const sv::MusicLoop::Sound>, kMoments> stings;
};

// Every world's loop is this many bars long, at its own tempo.
inline constexpr int kLoopBars = 16;

// The ambience group that follows the nearness of water.
inline constexpr int kNearWater = 1;

// Composed on first use and kept while anyone holds them: a player who goes
// to the other world leaves this one's sounds behind. Safe from any thread.
std::shared_ptr<const WorldSounds> SoundsOf(Piece piece);
WorldSounds ComposeSavanna();
WorldSounds ComposeRivers();

class Score {
 public:
  Score(float bpm, int bars, int beatsPerBar = 4);
  // The sound `key` names, made by `make` at the rate it is given the first
  // time it is asked for: kSampleRate / step.
  int Sound(const std::string& key, int step, const std::function<std::vector<float>(int)>& make);
  void Note(double beat, int sound, float gain = 1.f);
  double SecondsPerBeat() const { return 60.0 / bpm_; }
  int beatsPerBar() const { return beatsPerBar_; }
  int bars() const { return bars_; }
  // The loop at `rms` (its loudness over one pass, ringing tails included).
  std::shared_ptr<sv::MusicLoop> Finish(float rms);

 private:
  float bpm_;
  int bars_;
  int beatsPerBar_;
  sv::MusicLoop loop_;
  std::map<std::string, int> sounds_;
};

// A one-off piece of music (a sting) built from notes like a score's, at
// kSampleRate / step: its notes are rendered at rate().
class Phrase {
 public:
  explicit Phrase(float seconds, int step = 2);
  int rate() const;
  void Add(double seconds, const std::vector<float>& note, float gain);
  std::shared_ptr<sv::MusicLoop::Sound> Finish(float peak);

 private:
  int step_;
  std::vector<float> samples_;
};

}  // namespace game::sound
