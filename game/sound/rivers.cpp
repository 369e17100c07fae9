// The crocodile world: a slow, deep loop in A minor pentatonic, wooden
// mallets and water-drop notes over dark pads and a log drum; flowing water
// and insects around it, frogs near the banks.
#include <string>

#include "game/sound/instruments.h"
#include "game/sound/score.h"

namespace game::sound {
namespace {

// Each row holds the bass note, three pad notes and the four melody notes that the figures pick
// from. Music counts on exactly eight rows.
constexpr Chord kChords[] = {
    {45, {57, 60, 64}, {57, 60, 64, 69}},  // Am
    {41, {57, 60, 65}, {60, 65, 69, 72}},  // F
    {48, {55, 60, 64}, {60, 64, 67, 72}},  // C
    {43, {55, 59, 62}, {62, 67, 71, 74}},  // G
    {45, {57, 60, 64}, {64, 69, 72, 76}},  // Am
    {40, {55, 59, 64}, {59, 64, 67, 71}},  // Em
    {41, {57, 60, 65}, {65, 69, 72, 77}},  // F
    {43, {55, 59, 62}, {62, 67, 71, 74}},  // G
};

// A figure holds beats counted from the start of its chord, indexes 0 to 3 into the chord's
// `tones`, and the number of entries in use. Zeros past that count are filler and don't play.
// Index 3 gives 69 on the first Am but 72 on the first F, so one figure makes a different tune on
// each chord.
constexpr Figure kFigures[] = {
    {{0, 1.5, 3, 4, 6, 0}, {0, 1, 2, 1, 0, 0}, 5},
    {{0.5, 2, 3.5, 5, 0, 0}, {2, 3, 2, 1, 0, 0}, 4},
    {{0, 1, 2, 4.5, 6, 7}, {1, 2, 3, 2, 1, 0}, 6},
};

// The drop notes, high and rare, from the pentatonic scale.
constexpr int kDrops[][2] = {{5, 84},  {13, 88}, {22, 81}, {30, 91},
                             {37, 86}, {46, 84}, {53, 88}, {61, 81}};

// The helpers below turn a note number into a sound index. They run for every note placed, but
// Score::Sound renders a key just once, so the key has to name whatever changes the sound.
std::shared_ptr<sv::MusicLoop> Music() {
  Score score(66.f, kLoopBars);
  const double bar = score.beatsPerBar();
  // Low and soft sounds are kept at a lower rate: the loop stays small.
  auto mallet = [&](int midi) {
    return score.Sound("mallet" + std::to_string(midi), 2, [midi](int rate) {
      return MalletNote(static_cast<float>(midi), 1.6f, rate);
    });
  };
  // With four beats to the bar, two bars last 7.27 s at this tempo, so an 8.5 s pad still fades
  // while the next chord's pad swells.
  auto pad = [&](int midi) {
    return score.Sound("pad" + std::to_string(midi), 4, [midi](int rate) {
      return PadNote(static_cast<float>(midi), 8.5f, 0.85f, rate);
    });
  };
  auto bass = [&](int midi) {
    return score.Sound("bass" + std::to_string(midi), 4,
                       [midi](int rate) { return BassNote(static_cast<float>(midi), 3.2f, rate); });
  };
  auto drop = [&](int midi) {
    return score.Sound("drop" + std::to_string(midi), 1,
                       [midi](int rate) { return DropNote(static_cast<float>(midi), rate); });
  };
  const int logDrum = score.Sound("log", 2, [](int rate) { return HandDrum(40.f, 0.5f, rate); });
  const int logHigh =
      score.Sound("logHigh", 2, [](int rate) { return HandDrum(47.f, 0.3f, rate); });

  for (int c = 0; c < 8; ++c) {
    const Chord& chord = kChords[c];
    const double at = c * 2 * bar;
    for (int v = 0; v < 3; ++v) score.Note(at, pad(chord.pad[v]), 0.55f);
    score.Note(at, bass(chord.bass), 0.9f);
    score.Note(at + bar + 2, bass(chord.bass), 0.5f);
    // The c / 3 term shifts the cycle after every third chord, giving figures 0, 1, 2, 1, 2, 0, 2,
    // 0 instead of a plain repeat.
    const Figure& f = kFigures[(c + c / 3) % 3];
    for (int n = 0; n < f.count; ++n) {
      // Chord 4 has the third figure, so just its notes on beats 0 and 1 are left, 69 and 72.
      if (c == 4 && n > 1) break;  // a quiet bar halfway round
      score.Note(at + f.beats[n], mallet(chord.tones[f.tone[n]]), n == 0 ? 0.8f : 0.6f);
    }
  }
  // These beats count from the start of the loop, and the half puts each drop between two beats:
  // {5, 84} sounds at beat 5.5, five seconds in.
  for (const auto& d : kDrops) score.Note(d[0] + 0.5, drop(d[1]), 0.35f);
  for (int b = 0; b < score.bars(); ++b) {
    const double at = b * bar;
    score.Note(at, logDrum, 0.45f);
    if (b % 2 == 1) score.Note(at + 2.5, logHigh, 0.25f);
    // From the ninth bar on, a soft extra hit thickens the drum part.
    if (b >= 8) score.Note(at + 3.f, logDrum, 0.2f);
  }
  // Finish scales the whole loop to this loudness, so the gains above set only the balance between
  // instruments.
  return score.Finish(0.07f);
}

std::shared_ptr<sv::AmbienceBed> Ambience() {
  auto bed = std::make_shared<sv::AmbienceBed>();
  bed->seed = 0xc70cu;
  // The river: a steady low flow everywhere, a brighter babble at the banks.
  bed->layers.push_back({.gain = 0.12f,
                         .lowpass = 700.f,
                         .highpass = 120.f,
                         .swellHz = 0.17f,
                         .swellDepth = 0.35f,
                         .sweep = 0.4f,
                         .group = 0});
  bed->layers.push_back({.gain = 0.08f,
                         .lowpass = 2600.f,
                         .highpass = 650.f,
                         .swellHz = 0.55f,
                         .swellDepth = 0.5f,
                         .sweep = 0.7f,
                         .group = kNearWater});
  // Cicadas: a high haze that swells and fades.
  bed->layers.push_back({.gain = 0.018f,
                         .lowpass = 7000.f,
                         .highpass = 4200.f,
                         .swellHz = 0.09f,
                         .swellDepth = 0.9f,
                         .sweep = 0.f,
                         .group = 0});
  // CricketTrain tells just three kinds apart, so a fourth would repeat the first. Frogs and plops
  // below are tied to kNearWater; the crickets are not.
  AddScatter(*bed, {.minGap = 0.4f, .meanGap = 1.4f, .gainMin = 0.06f, .gainMax = 0.14f},
             {CricketTrain(0), CricketTrain(1), CricketTrain(2)});
  AddScatter(*bed,
             {.minGap = 2.f, .meanGap = 6.f, .gainMin = 0.1f, .gainMax = 0.2f, .group = kNearWater},
             {FrogCroak(0), FrogCroak(1)});
  AddScatter(
      *bed,
      {.minGap = 1.f, .meanGap = 3.f, .gainMin = 0.06f, .gainMax = 0.14f, .group = kNearWater},
      {WaterPlop(0), WaterPlop(1), WaterPlop(2)});
  return bed;
}

// The beat, about 0.91 s, repeats the 66 beats a minute given to Score in Music, so a change of
// tempo belongs in both places. The note lists keep to A, C, D, E and G, the loop's own scale. The
// lambdas capture nothing and so stay valid in the returned palette.
StingPalette Stings() {
  auto mallet = [](int midi, int rate) { return MalletNote(static_cast<float>(midi), 2.f, rate); };
  return {.beat = 60.0 / 66.0,
          .warmth = 0.75f,
          .lead = mallet,
          .accent = [](int midi, int rate) { return DropNote(static_cast<float>(midi), rate); },
          .tune = mallet,
          .arpeggio = {57, 60, 64, 69, 76},
          .swell = {45, 52, 57, 64},
          .run = {57, 60, 62, 64, 67, 69, 72, 76, 81},
          .accentNote = 88,
          .fifth = {33, 40, 45, 52},
          .fifthTop = {57, 64, 69},
          .drum = 36.f,
          .tuneNotes = {64, 60, 67, 64, 69},
          .tunePad = {57, 64}};
}

}  // namespace

WorldSounds ComposeRivers() { return {Music(), Ambience(), ComposeStings(Stings())}; }

}  // namespace game::sound
