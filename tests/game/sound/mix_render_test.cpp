// Each world's music and ambience rendered offline through the mixer, as a
// player would hear them for a minute: audible, clean at the loop's join,
// ducked under cues, following the volumes, and unlike the other world.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "engine/audio/cue_bank.h"
#include "engine/audio/mixer.h"
#include "engine/audio/music_player.h"
#include "engine/audio/synth.h"
#include "game/sound/score.h"

namespace game::sound {
namespace {

constexpr int kRate = sv::synth::kSampleRate;
constexpr int kWindow = kRate / 20;  // 50 ms

std::vector<float> Render(sv::Mixer& m, double seconds) {
  std::vector<float> out(static_cast<size_t>(seconds * kRate));
  for (size_t at = 0; at < out.size(); at += 512) {
    m.Mix(out.data() + at, static_cast<int>(std::min<size_t>(512, out.size() - at)));
  }
  return out;
}

double Rms(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, v.size());
  double sum = 0.0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(v[i]) * v[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

double Db(double rms) { return 20.0 * std::log10(std::max(rms, 1e-12)); }

// Fraction of 50 ms windows louder than -50 dBFS: what "hears something" means here.
double AudibleShare(const std::vector<float>& v) {
  int heard = 0, windows = 0;
  for (size_t at = 0; at + kWindow <= v.size(); at += kWindow, ++windows) {
    heard += Db(Rms(v, at, at + kWindow)) > -50.0;
  }
  return windows ? static_cast<double>(heard) / windows : 0.0;
}

// Share of the energy in each octave from 62 Hz to 16 kHz (a two-pole
// band-pass per octave): a coarse fingerprint of how a world sounds.
std::vector<double> Octaves(const std::vector<float>& v) {
  std::vector<double> energy;
  for (double f = 62.5; f < 16001.0; f *= 2.0) {
    const double w = 2.0 * M_PI * f / kRate, q = 1.4;
    const double alpha = std::sin(w) / (2.0 * q), a0 = 1.0 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2.0 * std::cos(w) / a0,
                 a2 = (1.0 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, e = 0;
    for (float s : v) {
      double y = b0 * s + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1, x1 = s, y2 = y1, y1 = y;
      e += y * y;
    }
    energy.push_back(e);
  }
  const double total = std::accumulate(energy.begin(), energy.end(), 0.0);
  for (double& e : energy) e /= total;
  return energy;
}

double Distance(const std::vector<double>& a, const std::vector<double>& b) {
  double d = 0.0;
  for (size_t i = 0; i < a.size(); ++i) d += std::fabs(a[i] - b[i]);
  return d;
}

// Both worlds stay composed for the whole program: each is composed once.
const std::array<std::shared_ptr<const WorldSounds>, 2> kKept = {SoundsOf(Piece::Savanna),
                                                                 SoundsOf(Piece::Rivers)};

struct Layers {
  bool music = true;
  bool ambience = true;
};

class WorldMix : public ::testing::TestWithParam<Piece> {
 protected:
  std::shared_ptr<const WorldSounds> held = SoundsOf(GetParam());
  const WorldSounds& sounds = *held;
  sv::Mixer mixer;
  void Start(Layers with = {}, float water = 0.5f) {
    if (with.music) mixer.SetMusic(sounds.music, 0.f);
    if (with.ambience) mixer.SetAmbience(sounds.ambience, 0.f);
    mixer.SetAmbienceLevel(kNearWater, water, 0.f);
  }
};

// A minute alone in the world: something is heard nearly all the time, at a
// level that sits under the effects, and nothing clips.
TEST_P(WorldMix, AMinuteAloneIsHeardThroughoutAndSitsUnderTheEffects) {
  Start();
  std::vector<float> minute = Render(mixer, 60.0);
  EXPECT_GE(AudibleShare(std::vector<float>(minute.begin(), minute.begin() + 20 * kRate)), 0.9);
  EXPECT_GE(AudibleShare(minute), 0.9);
  EXPECT_GT(Db(Rms(minute)), -32.0);
  EXPECT_LT(Db(Rms(minute)), -16.0);
  float peak = 0.f;
  for (float s : minute) peak = std::max(peak, std::fabs(s));
  EXPECT_LT(peak, 0.6f);  // room left for a roar on top
  EXPECT_TRUE(std::all_of(minute.begin(), minute.end(), [](float s) { return std::isfinite(s); }));
}

// Where one pass of the loop meets the next, the music moves no more from one
// sample to the next than it does anywhere else in the loop.
TEST_P(WorldMix, TheLoopJoinsWithoutAJump) {
  Start({.music = true, .ambience = false});
  const auto length = static_cast<size_t>(sounds.music->length);
  ASSERT_GT(length, static_cast<size_t>(20 * kRate));
  std::vector<float> passes(static_cast<size_t>((2.0 * sounds.music->seconds() + 0.5) * kRate));
  int busiest = 0;  // a note dropped for a new one would click: none ever is
  for (size_t at = 0; at < passes.size(); at += 512) {
    mixer.Mix(passes.data() + at, static_cast<int>(std::min<size_t>(512, passes.size() - at)));
    busiest = std::max(busiest, mixer.musicVoices());
  }
  EXPECT_LT(busiest, sv::MusicPlayer::kMaxVoices);
  auto steepest = [&](size_t from, size_t to) {
    float most = 0.f;
    for (size_t i = from + 1; i < to; ++i)
      most = std::max(most, std::fabs(passes[i] - passes[i - 1]));
    return most;
  };
  const size_t near = kRate / 100;  // 10 ms either side of each join
  const float elsewhere = steepest(length / 4, length - near);
  // Its loudness runs on as it does over any other bar line: the join is
  // heard as the next bar, not as a restart.
  auto change = [&](size_t at) {
    return std::fabs(Db(Rms(passes, at, at + 4 * kWindow)) - Db(Rms(passes, at - 4 * kWindow, at)));
  };
  double barLines = 0.0;
  for (int b = 1; b < kLoopBars; ++b)
    barLines = std::max(barLines, change(length + length * b / kLoopBars));
  for (size_t seam : {length, 2 * length}) {
    EXPECT_LE(steepest(seam - near, seam + near), elsewhere) << seam;
    EXPECT_LE(change(seam), barLines + 1.0) << seam;
  }
  // Once the first pass's tails have rung out, the second pass is the first
  // again (within rounding: the voices sum in another order).
  float apart = 0.f;
  for (size_t i = 5 * kRate; i < length; ++i)
    apart = std::max(apart, std::fabs(passes[i] - passes[i + length]));
  EXPECT_LT(apart, 1e-5f);
}

// Music and ambience step down while a cue sounds and come back after it; the
// loop steps down further under a sting.
TEST_P(WorldMix, MusicAndAmbienceDuckUnderCuesAndStings) {
  Start();
  sv::CueBank cues;
  Render(mixer, 2.0);
  EXPECT_FLOAT_EQ(mixer.duckLevel(), 1.f);
  mixer.Play(*cues.Find("Roar"), 1.f);
  Render(mixer, 0.2);
  EXPECT_LT(mixer.duckLevel(), 0.6f);
  Render(mixer, 2.5);
  EXPECT_GT(mixer.duckLevel(), 0.95f);

  sv::Mixer quiet;  // the same world, its loop under a sting
  quiet.SetMusic(sounds.music, 0.f);
  sv::Mixer plain;
  plain.SetMusic(sounds.music, 0.f);
  Render(quiet, 1.0);
  Render(plain, 1.0);
  quiet.PlaySting(sounds.stings[0], 1e-6f);  // near silent: what is left is the loop
  const double dipped = Rms(Render(quiet, 1.0), kRate / 2);
  const double full = Rms(Render(plain, 1.0), kRate / 2);
  EXPECT_LT(dipped, 0.5 * full);
}

// Music follows the music and master volumes, ambience the effects and
// master volumes, and a mute silences both.
TEST_P(WorldMix, VolumesAndMuteApply) {
  struct Case {
    sv::MixVolumes volumes;
    double music, ambience;  // expected level against full volume
  } cases[] = {
      {{1.f, 1.f, 1.f, false}, 1.0, 1.0},    {{0.5f, 1.f, 1.f, false}, 0.5, 0.5},
      {{1.f, 0.25f, 1.f, false}, 0.25, 1.0}, {{1.f, 1.f, 0.f, false}, 1.0, 0.0},
      {{1.f, 1.f, 1.f, true}, 0.0, 0.0},
  };
  auto level = [&](const sv::MixVolumes& v, Layers with) {
    sv::Mixer m;
    if (with.music) m.SetMusic(sounds.music, 0.f);
    if (with.ambience) m.SetAmbience(sounds.ambience, 0.f);
    m.SetVolumes(v);
    return Rms(Render(m, 4.0), kRate);  // after the ramps
  };
  const double music = level({}, {.music = true, .ambience = false});
  const double bed = level({}, {.music = false, .ambience = true});
  ASSERT_GT(music, 0.0);
  ASSERT_GT(bed, 0.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.volumes.master << " " << c.volumes.music << " "
                                    << c.volumes.effects << " " << c.volumes.muted);
    EXPECT_NEAR(level(c.volumes, {.music = true, .ambience = false}) / music, c.music, 0.03);
    EXPECT_NEAR(level(c.volumes, {.music = false, .ambience = true}) / bed, c.ambience, 0.03);
  }
}

// Held (the game paused), the music fades away; let go, it comes back.
TEST_P(WorldMix, HeldMusicFadesOutAndBackIn) {
  Start({.music = true, .ambience = false});
  const double playing = Rms(Render(mixer, 2.0));
  mixer.HoldMusic(true);
  Render(mixer, sv::Mixer::kHoldFadeOut);
  EXPECT_LT(Rms(Render(mixer, 1.0)), 1e-6);
  mixer.HoldMusic(false);
  std::vector<float> back = Render(mixer, 4.0);
  EXPECT_LT(Rms(back, 0, kWindow), 0.2 * playing);  // fading in, not cut in
  EXPECT_GT(Rms(back, 2 * kRate), 0.3 * playing);
}

TEST_P(WorldMix, ARunSoundsTheSameEveryTime) {
  Start();
  sv::Mixer again;
  again.SetMusic(sounds.music, 0.f);
  again.SetAmbience(sounds.ambience, 0.f);
  again.SetAmbienceLevel(kNearWater, 0.5f, 0.f);
  EXPECT_EQ(Render(mixer, 5.0), Render(again, 5.0));
}

// Near water its sound comes up; far from it, it goes.
TEST_P(WorldMix, TheAmbienceIsLouderNearWater) {
  auto bed = [&](float water) {
    sv::Mixer m;
    m.SetAmbience(sounds.ambience, 0.f);
    m.SetAmbienceLevel(kNearWater, water, 0.f);
    return Rms(Render(m, 20.0));
  };
  EXPECT_GT(bed(1.f), 1.2 * bed(0.f));
}

INSTANTIATE_TEST_SUITE_P(BothWorlds, WorldMix, ::testing::Values(Piece::Savanna, Piece::Rivers),
                         [](const auto& info) {
                           return info.param == Piece::Savanna ? "Savanna" : "Rivers";
                         });

// The two worlds differ in sound more than either differs from itself a
// half-minute later, and their loops are not the same length.
TEST(WorldSoundsApart, TheTwoWorldsSoundDifferent) {
  auto halves = [](Piece piece) {
    auto sounds = SoundsOf(piece);
    sv::Mixer m;
    m.SetMusic(sounds->music, 0.f);
    m.SetAmbience(sounds->ambience, 0.f);
    std::vector<float> a = Render(m, 30.0), b = Render(m, 30.0);
    return std::pair{Octaves(a), Octaves(b)};
  };
  auto [lionA, lionB] = halves(Piece::Savanna);
  auto [crocA, crocB] = halves(Piece::Rivers);
  const double apart = Distance(lionA, crocA);
  EXPECT_GT(apart, 2.0 * Distance(lionA, lionB));
  EXPECT_GT(apart, 2.0 * Distance(crocA, crocB));
  EXPECT_GT(apart, 0.15);
  EXPECT_NE(SoundsOf(Piece::Savanna)->music->length, SoundsOf(Piece::Rivers)->music->length);
}

// Every sting is short, audible and ends in silence.
TEST(WorldSoundsApart, EveryStingIsShortAndClean) {
  for (Piece piece : {Piece::Savanna, Piece::Rivers}) {
    for (int m = 0; m < kMoments; ++m) {
      SCOPED_TRACE(testing::Message()
                   << static_cast<int>(piece) << " " << MomentName(static_cast<Moment>(m)));
      const auto sting = SoundsOf(piece)->stings[static_cast<size_t>(m)];
      ASSERT_TRUE(sting);
      const double seconds = static_cast<double>(sting->length()) / kRate;
      EXPECT_GT(seconds, 1.0);
      EXPECT_LT(seconds, 5.0);
      std::vector<float> heard(static_cast<size_t>(sting->length()));
      sv::MusicLoop::AddTo(*sting, 0, sting->length(), 1.f, heard.data());
      EXPECT_GT(Db(Rms(heard)), -30.0);
      EXPECT_LT(std::fabs(heard.back()), 1e-3f);
    }
  }
}

}  // namespace
}  // namespace game::sound
