// The stings of the big moments, one plan for every world, played on the
// world's own instruments in its own key and tempo.
#include "game/sound/instruments.h"
#include "game/sound/score.h"

namespace game::sound {
namespace {

using Sting = std::shared_ptr<const sv::MusicLoop::Sound>;

Sting StationBought(const StingPalette& w) {  // a bright run up the chord
  Phrase p(2.6f);
  for (int i = 0; i < 5; ++i) {
    p.Add(i * w.beat * 0.5, w.lead(w.arpeggio[i], p.rate()), i == 4 ? 1.f : 0.8f);
  }
  p.Add(0.0, PadNote(static_cast<float>(w.arpeggio[0]), 2.6f, w.warmth, p.rate()), 0.35f);
  p.Add(2 * w.beat, w.accent(w.accentNote, p.rate()), 0.3f);
  return p.Finish(0.6f);
}

Sting ExtensionStep(const StingPalette& w) {  // the world opens: a swell and a climbing line
  Phrase p(4.4f);
  for (int midi : w.swell)
    p.Add(0.0, PadNote(static_cast<float>(midi), 4.4f, w.warmth, p.rate()), 0.35f);
  const double step = w.beat * 0.33, top = 0.3 + 8 * step;
  for (int i = 0; i < 9; ++i) p.Add(0.3 + i * step, w.lead(w.run[i], p.rate()), 0.7f);
  p.Add(0.3, HandDrum(w.drum + 5.f, 0.5f, p.rate()), 0.8f);
  p.Add(top, HandDrum(w.drum + 5.f, 0.5f, p.rate()), 0.9f);
  p.Add(top, w.accent(w.accentNote + 5, p.rate()), 0.45f);
  return p.Finish(0.65f);
}

Sting HugePreyKill(const StingPalette& w) {  // drums and a wide open fifth
  Phrase p(3.2f);
  p.Add(0.0, HandDrum(w.drum, 0.7f, p.rate()), 1.f);
  p.Add(w.beat * 0.5, HandDrum(w.drum, 0.6f, p.rate()), 0.7f);
  p.Add(w.beat, HandDrum(w.drum + 5.f, 0.7f, p.rate()), 0.9f);
  for (int midi : w.fifth)
    p.Add(w.beat, PadNote(static_cast<float>(midi), 2.2f, w.warmth * 0.5f, p.rate()), 0.45f);
  for (int midi : w.fifthTop) p.Add(w.beat, w.lead(midi, p.rate()), 0.7f);
  return p.Finish(0.7f);
}

Sting CubGrown(const StingPalette& w) {  // a small tender tune
  Phrase p(3.4f);
  for (int i = 0; i < 5; ++i) p.Add(i * w.beat * 0.5, w.tune(w.tuneNotes[i], p.rate()), 0.7f);
  for (int i = 0; i < 2; ++i) {
    p.Add(0.0, PadNote(static_cast<float>(w.tunePad[i]), 3.4f, w.warmth + 0.2f, p.rate()),
          0.3f - 0.05f * i);
  }
  return p.Finish(0.55f);
}

}  // namespace

void AddScatter(sv::AmbienceBed& bed, sv::ScatterSet set,
                const std::vector<std::vector<float>>& sounds) {
  set.sounds.clear();
  for (const auto& s : sounds) {
    set.sounds.push_back(static_cast<int>(bed.sounds.size()));
    bed.sounds.push_back(sv::CueBuffer{s});
  }
  bed.scatters.push_back(std::move(set));
}

std::array<Sting, kMoments> ComposeStings(const StingPalette& w) {
  std::array<Sting, kMoments> out;
  out[static_cast<size_t>(Moment::StationBought)] = StationBought(w);
  out[static_cast<size_t>(Moment::ExtensionStep)] = ExtensionStep(w);
  out[static_cast<size_t>(Moment::HugePreyKill)] = HugePreyKill(w);
  out[static_cast<size_t>(Moment::CubGrown)] = CubGrown(w);
  return out;
}

}  // namespace game::sound
