// The lion world: a warm, open loop in D major pentatonic at an easy walk,
// plucked strings over soft pads, a hand drum and a shaker that comes in
// after the first bars; wind and birds around it.
#include <string>

#include "game/sound/instruments.h"
#include "game/sound/score.h"

namespace game::sound {
namespace {

// Two bars each.
constexpr Chord kChords[] = {
    {38, {62, 66, 69}, {62, 66, 69, 74}},  // D
    {35, {59, 62, 66}, {59, 62, 66, 71}},  // Bm
    {43, {59, 62, 67}, {62, 67, 71, 74}},  // G
    {45, {61, 64, 69}, {64, 69, 73, 76}},  // A
    {38, {62, 66, 69}, {66, 69, 74, 78}},  // D
    {43, {59, 62, 67}, {67, 71, 74, 79}},  // G
    {40, {59, 64, 67}, {64, 67, 71, 76}},  // Em
    {45, {61, 64, 69}, {69, 73, 76, 81}},  // A
};

constexpr Figure kFigures[] = {
    {{0, 1, 1.5, 2, 3, 4.5, 5, 6}, {0, 1, 2, 1, 3, 2, 1, 0}, 8},
    {{0, 0.5, 1, 2.5, 4, 5, 5.5, 6.5}, {2, 1, 0, 1, 3, 2, 1, 2}, 8},
    {{0.5, 1.5, 2, 3, 4, 6, 0, 0}, {1, 2, 3, 2, 1, 0, 0, 0}, 6},
    {{0, 1, 2, 3, 3.5, 4, 5, 6}, {3, 2, 1, 0, 1, 2, 1, 0}, 8},
};

std::shared_ptr<sv::MusicLoop> Music() {
  Score score(84.f, kLoopBars);
  const double bar = score.beatsPerBar();
  // Low and soft sounds are kept at a lower rate: the loop stays small.
  auto kora = [&](int midi) {
    return score.Sound("kora" + std::to_string(midi), 2, [midi](int rate) {
      return KoraNote(static_cast<float>(midi), 1.8f, static_cast<uint32_t>(midi * 7 + 3), rate);
    });
  };
  auto pad = [&](int midi) {
    return score.Sound("pad" + std::to_string(midi), 4, [midi](int rate) {
      return PadNote(static_cast<float>(midi), 7.f, 0.35f, rate);
    });
  };
  const float beat = static_cast<float>(score.SecondsPerBeat());
  auto bass = [&](int midi, float beats) {
    return score.Sound(
        "bass" + std::to_string(midi) + "/" + std::to_string(beats), 4,
        [=](int rate) { return BassNote(static_cast<float>(midi), beats * beat, rate); });
  };
  auto flute = [&](int midi) {
    return score.Sound("flute" + std::to_string(midi), 2, [midi](int rate) {
      return FluteNote(static_cast<float>(midi), 2.4f, rate);
    });
  };
  const int shaker[2] = {
      score.Sound("shakerA", 1, [](int rate) { return ShakerHit(0.09f, 5u, rate); }),
      score.Sound("shakerB", 1, [](int rate) { return ShakerHit(0.06f, 17u, rate); })};
  const int drumLow =
      score.Sound("drumLow", 2, [](int rate) { return HandDrum(45.f, 0.35f, rate); });
  const int drumHigh =
      score.Sound("drumHigh", 2, [](int rate) { return HandDrum(57.f, 0.2f, rate); });

  for (int c = 0; c < 8; ++c) {
    const Chord& chord = kChords[c];
    const double at = c * 2 * bar;
    for (int v = 0; v < 3; ++v) score.Note(at, pad(chord.pad[v]), 0.5f);
    for (int b = 0; b < 2; ++b) {
      score.Note(at + b * bar, bass(chord.bass, 2.5f), 0.9f);
      score.Note(at + b * bar + 2.5, bass(chord.bass + 7, 1.f), 0.45f);
    }
    // The first phrase of each half is sparser: the loop breathes.
    const Figure& f = kFigures[(c * 3 + c / 4) % 4];
    for (int n = 0; n < f.count; ++n) {
      if ((c == 0 || c == 4) && n % 2 == 1) continue;
      float gain = n == 0 ? 0.85f : 0.6f + 0.1f * static_cast<float>(n % 3);
      score.Note(at + f.beats[n], kora(chord.tones[f.tone[n]]), gain);
    }
  }
  // A flute answers in the second half, a few long notes.
  const int answer[][2] = {{8, 78}, {10, 76}, {12, 74}, {13, 71}, {14, 73}, {15, 69}};
  for (const auto& a : answer) score.Note(a[0] * bar + 0.5, flute(a[1]), 0.35f);
  // The drum walks throughout; the shaker joins after four bars.
  for (int b = 0; b < score.bars(); ++b) {
    const double at = b * bar;
    score.Note(at, drumLow, 0.5f);
    score.Note(at + 1.5, drumHigh, 0.22f);
    score.Note(at + 2.5, drumLow, 0.3f);
    score.Note(at + 3.f, drumHigh, 0.25f);
    if (b < 4) continue;
    for (int e = 0; e < 8; ++e) {
      score.Note(at + 0.5 * e, shaker[e % 2], e % 2 == 0 ? 0.16f : 0.09f);
    }
  }
  return score.Finish(0.075f);
}

std::shared_ptr<sv::AmbienceBed> Ambience() {
  auto bed = std::make_shared<sv::AmbienceBed>();
  bed->seed = 0x5a7a11u;
  // Wind: a low body and a thinner whistle over it, swelling in gusts.
  bed->layers.push_back({.gain = 0.16f,
                         .lowpass = 380.f,
                         .highpass = 60.f,
                         .swellHz = 0.06f,
                         .swellDepth = 0.75f,
                         .sweep = 1.2f,
                         .group = 0});
  bed->layers.push_back({.gain = 0.035f,
                         .lowpass = 1900.f,
                         .highpass = 700.f,
                         .swellHz = 0.11f,
                         .swellDepth = 0.85f,
                         .sweep = 0.6f,
                         .group = 0});
  // Water lapping, only near a lake or the river.
  bed->layers.push_back({.gain = 0.24f,
                         .lowpass = 1300.f,
                         .highpass = 250.f,
                         .swellHz = 0.45f,
                         .swellDepth = 0.45f,
                         .sweep = 0.5f,
                         .group = kNearWater});
  AddScatter(*bed, {.minGap = 1.2f, .meanGap = 3.6f, .gainMin = 0.1f, .gainMax = 0.26f},
             {BirdChirp(0), BirdChirp(1), BirdChirp(2), BirdChirp(3)});
  AddScatter(*bed, {.minGap = 6.f, .meanGap = 13.f, .gainMin = 0.08f, .gainMax = 0.15f},
             {DoveCall()});
  AddScatter(
      *bed,
      {.minGap = 1.5f, .meanGap = 4.f, .gainMin = 0.05f, .gainMax = 0.12f, .group = kNearWater},
      {WaterPlop(0), WaterPlop(1), WaterPlop(2)});
  return bed;
}

StingPalette Stings() {
  auto kora = [](int midi, int rate) {
    return KoraNote(static_cast<float>(midi), 2.2f, static_cast<uint32_t>(midi), rate);
  };
  return {
      .beat = 60.0 / 84.0,
      .warmth = 0.3f,
      .lead = kora,
      .accent = [](int midi, int rate) { return FluteNote(static_cast<float>(midi), 1.6f, rate); },
      .tune = [](int midi, int rate) { return FluteNote(static_cast<float>(midi), 0.9f, rate); },
      .arpeggio = {62, 66, 69, 74, 78},
      .swell = {50, 57, 62, 66},
      .run = {62, 64, 66, 69, 71, 74, 76, 78, 81},
      .accentNote = 81,
      .fifth = {38, 45, 50, 57},
      .fifthTop = {62, 69, 74},
      .drum = 40.f,
      .tuneNotes = {69, 66, 71, 69, 74},
      .tunePad = {62, 66}};
}

}  // namespace

WorldSounds ComposeSavanna() { return {Music(), Ambience(), ComposeStings(Stings())}; }

}  // namespace game::sound
