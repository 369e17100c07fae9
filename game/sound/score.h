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

// Composed on first use and kept while anyone holds them or until the other
// world is asked for: a player who goes to the other world leaves this one's
// sounds behind. Safe from any thread.
std::shared_ptr<const WorldSounds> SoundsOf(Piece piece);
WorldSounds ComposeSavanna();
WorldSounds ComposeRivers();

// Two bars of a loop: the bass, the pad's three notes and the four chord
// tones the melody rests on.
struct Chord {
  int bass;
  int pad[3];
  int tones[4];
};

// The rhythm of a two-bar phrase, in beats, and which chord tone each note takes.
struct Figure {
  double beats[8];
  int tone[8];
  int count;
};

// A set of short sounds scattered over `bed`, each rendered once.
void AddScatter(sv::AmbienceBed& bed, sv::ScatterSet set,
                const std::vector<std::vector<float>>& sounds);

// What a world's stings are played with; the stings follow one plan.
struct StingPalette {
  double beat = 0.75;  // seconds, the world's tempo
  float warmth = 0.3f;
  std::function<std::vector<float>(int midi, int rate)> lead;    // arpeggios, runs
  std::function<std::vector<float>(int midi, int rate)> accent;  // the high note on top
  std::function<std::vector<float>(int midi, int rate)> tune;    // the cub's small tune
  int arpeggio[5];                                               // a station bought: up the chord
  int swell[4];  // an extension step: the pad under...
  int run[9];    // ...a climbing line
  int accentNote;
  int fifth[4];  // a huge prey: an open fifth under drums
  int fifthTop[3];
  float drum;  // MIDI of the low drum
  int tuneNotes[5];
  int tunePad[2];
};
std::array<std::shared_ptr<const sv::MusicLoop::Sound>, kMoments> ComposeStings(
    const StingPalette& palette);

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
