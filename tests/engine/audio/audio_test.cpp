// The audio service: cues by name, mute, the played record and the mixer.
// No test opens a sound device; the mixer is pulled by hand instead.
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/music_player.h"
#include "engine/audio/register.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace sv {
namespace {

// Cues start unmuted and reach the mixer, but no device drains it. Voices therefore advance only
// when a test calls Pull, which is what makes the exact voice counts below repeatable.
constexpr AudioOptions kNoDevice{.muted = false, .useDevice = false, .logCues = false};

// Takes the size of each sample, so a swing to -0.8 counts as 0.8; an empty buffer gives 0. A NaN
// sample loses the comparison inside std::max and is skipped, so a peak within range does not
// prove that the samples are finite.
float Peak(const std::vector<float>& v) {
  float p = 0.f;
  for (float s : v) p = std::max(p, std::fabs(s));
  return p;
}

// Pulling uses up the cue: each call moves the playing voices on by that many frames, so two pulls
// hear successive stretches and not the same one twice.
std::vector<float> Pull(Audio& audio, int frames) {
  std::vector<float> out(static_cast<size_t>(frames));
  audio.mixer().Mix(out.data(), frames);
  return out;
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is shared by the whole process. The fixture's audio_ is already built when SetUp
    // runs, so clearing here also drops anything logged while it started, and line counts begin at
    // zero.
    SetLogQuiet(true);
    ClearLogLines();
  }
  Audio audio_{kNoDevice};
};

// Every cue the game's scenes name is there, and each one is a short, clean
// sound: it makes noise, never clips, and ends in silence.
TEST_F(AudioTest, EveryGameCueIsSynthesizedShortAndClean) {
  const char* names[] = {"Power",   "Appear", "Moving", "Bite",  "Roar",  "PowerLost",
                         "NoPower", "Hit",    "Splash", "Break", "Click", "Reward"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const CueBuffer* cue = audio_.cues().Find(name);
    ASSERT_NE(cue, nullptr);
    EXPECT_GT(cue->seconds(), 0.03f);
    EXPECT_LT(cue->seconds(), 1.f);
    EXPECT_GT(Peak(cue->samples), 0.3f);
    EXPECT_LE(Peak(cue->samples), 1.f);
    // Checked apart from the peaks above, because Peak passes over NaN.
    EXPECT_TRUE(std::all_of(cue->samples.begin(), cue->samples.end(),
                            [](float s) { return std::isfinite(s); }));
    EXPECT_LT(std::fabs(cue->samples.back()), 1e-3f);
  }
  // The loop proves that the listed names exist; the equal count proves that there are no others.
  // A new cue has to be added to the list too.
  EXPECT_EQ(audio_.CueNames().size(), std::size(names));
}

TEST_F(AudioTest, CuesAreTheSameOnEveryStart) {
  Audio other(kNoDevice);
  for (const auto& name : audio_.CueNames()) {
    // Compares the samples exactly, with no tolerance, so any noise in a cue has to come out
    // identical for each Audio built.
    EXPECT_EQ(audio_.cues().Find(name)->samples, other.cues().Find(name)->samples) << name;
  }
}

TEST_F(AudioTest, APlayedCueIsRecordedAndHeard) {
  audio_.PlayOneShot("Power", 0.5f);
  ASSERT_EQ(audio_.played().size(), 1u);
  EXPECT_EQ(audio_.played()[0].name, "Power");
  EXPECT_FLOAT_EQ(audio_.played()[0].volume, 0.5f);
  EXPECT_TRUE(audio_.played()[0].audible);
  EXPECT_GT(Peak(Pull(audio_, 2048)), 0.05f);
}

TEST_F(AudioTest, AnUnknownCueLogsOncePlaysNothingAndIsNotRecorded) {
  audio_.PlayOneShot("Trumpet");
  audio_.PlayOneShot("Trumpet");
  EXPECT_TRUE(audio_.played().empty());
  EXPECT_EQ(audio_.mixer().activeVoices(), 0);
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_NE(LogLines()[0].find("Trumpet"), std::string::npos);
  audio_.PlayOneShot("Tuba");  // another unknown name gets its own line
  EXPECT_EQ(LogLines().size(), 2u);
}

TEST_F(AudioTest, MuteSilencesPlayingAndLaterCuesButStillRecordsThem) {
  audio_.PlayOneShot("Roar");
  audio_.SetMuted(true);
  EXPECT_EQ(audio_.mixer().activeVoices(), 0);  // the roar stops at once
  audio_.PlayOneShot("Bite");
  // Exactly zero, not just quiet: neither the stopped roar nor the muted bite may leave a trace in
  // the mix.
  EXPECT_EQ(Peak(Pull(audio_, 4096)), 0.f);
  ASSERT_EQ(audio_.played().size(), 2u);
  EXPECT_FALSE(audio_.played()[1].audible);

  audio_.SetMuted(false);
  audio_.PlayOneShot("Bite");
  EXPECT_TRUE(audio_.played()[2].audible);
  EXPECT_GT(Peak(Pull(audio_, 4096)), 0.05f);
}

TEST_F(AudioTest, MutedFromTheStartAsHeadlessRunsAre) {
  // useDevice is on here, unlike in kNoDevice, since a closed device would otherwise say nothing
  // about the mute.
  Audio headless({.muted = true, .useDevice = true, .logCues = false});
  headless.PlayOneShot("Power");
  EXPECT_FALSE(headless.deviceOpen());  // a muted run never opens a device
  EXPECT_FALSE(headless.played().back().audible);
}

TEST_F(AudioTest, VolumesAreClampedAndNonsenseIsSilence) {
  // A volume of 2 is cut to 1 and -1 is raised to 0. NaN needs care because it fails ordinary
  // range comparisons, and must still be stored as 0. Silent cues are recorded all the same,
  // marked inaudible.
  struct Case {
    float in;
    float recorded;
    bool audible;
  } cases[] = {{2.f, 1.f, true}, {-1.f, 0.f, false}, {NAN, 0.f, false}, {0.f, 0.f, false}};
  for (const auto& c : cases) {
    audio_.PlayOneShot("Click", c.in);
    EXPECT_EQ(audio_.played().back().volume, c.recorded) << c.in;
    EXPECT_EQ(audio_.played().back().audible, c.audible) << c.in;
  }
  // The service's own volume counts as well: this cue asks for no silence itself, yet it is
  // inaudible.
  audio_.SetVolume(0.f);
  audio_.PlayOneShot("Click");
  EXPECT_FALSE(audio_.played().back().audible);
}

TEST_F(AudioTest, ManyLoudCuesAtOnceStayWithinFullScaleAndKeepAFewVoices) {
  for (int i = 0; i < 40; ++i) audio_.PlayOneShot("Hit");
  EXPECT_EQ(audio_.mixer().activeVoices(), Mixer::kMaxVoices);
  std::vector<float> out = Pull(audio_, 1024);
  EXPECT_LE(Peak(out), 1.f);
  // The lower bound matters as much as the upper: keeping a pile of voices within full scale must
  // not turn them down to a whisper.
  EXPECT_GT(Peak(out), 0.5f);
}

TEST_F(AudioTest, AVoiceEndsWithItsCue) {
  audio_.PlayOneShot("Click");
  int frames = static_cast<int>(audio_.cues().Find("Click")->samples.size());
  // Stops one frame short of the end. With N samples the voice is still active after N - 1 frames
  // and gone after N, so a cue plays one sample per frame and frees its voice without an extra
  // pull.
  Pull(audio_, frames - 1);
  EXPECT_EQ(audio_.mixer().activeVoices(), 1);
  Pull(audio_, 1);
  EXPECT_EQ(audio_.mixer().activeVoices(), 0);
  EXPECT_EQ(Peak(Pull(audio_, 256)), 0.f);
}

TEST_F(AudioTest, TheRecordKeepsOnlyRecentCues) {
  for (size_t i = 0; i < Audio::kRecordLimit + 10; ++i) audio_.PlayOneShot("Click", 0.f);
  EXPECT_EQ(audio_.played().size(), Audio::kRecordLimit);
  // The list stops growing at the limit while the count goes on, so the ten oldest plays still
  // show in playedCount().
  EXPECT_EQ(audio_.playedCount(), Audio::kRecordLimit + 10);
}

TEST(AudioInScene, CuesCarryGameTimeAndCanBeLoggedForTheDump) {
  SetLogQuiet(true);
  ClearLogLines();
  RegisterAudioTypes();
  Scene scene;
  auto audio = InstallAudio(scene, {.muted = true, .useDevice = false, .logCues = true});
  ASSERT_EQ(scene.Get<Audio>(), audio.get());
  // Thirty ticks of 1/60 s make 0.5 s of game time, the stamp expected on the cue below. The
  // tolerance there covers the rounding of the summed steps.
  for (int i = 0; i < 30; ++i) scene.Tick(1.f / 60, false);

  Object* lion = scene.CreateObject("Lion");
  auto* source = lion->AddComponent<AudioSource>();
  source->volume = 0.5f;
  EXPECT_TRUE(source->CallOp("PlayOneShot", std::string("Bite")));  // as an animation event would
  ASSERT_EQ(audio->played().size(), 1u);
  EXPECT_NEAR(audio->played()[0].time, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(audio->played()[0].volume, 0.5f);
  EXPECT_NE(std::find(LogLines().begin(), LogLines().end(), "cue Bite 0.50"), LogLines().end());

  source->mute = true;
  // A muted source is not like a muted service: the service records the cue as inaudible, while
  // the source never passes it on, so the record stays at one entry.
  source->PlayOneShot("Bite");
  EXPECT_EQ(audio->played().size(), 1u);

  audio.reset();  // the service leaves the scene with its owner
  EXPECT_EQ(scene.Get<Audio>(), nullptr);
  source->mute = false;
  source->PlayOneShot("Bite");  // no service: silent, no crash
}

TEST(Synth, EnvelopeRisesFallsAndEndsAtTheNoteLength) {
  // Rises for 0.1 s, falls for 0.2 s to a level of 0.5 and fades over the last 0.1 s of a 1 s
  // note. Halfway up, at 0.05, it is 0.5; at 0.95 it is halfway through the fade from 0.5, so
  // 0.25.
  synth::Envelope env{0.1f, 0.2f, 0.5f, 0.1f};
  EXPECT_FLOAT_EQ(synth::EnvelopeAt(env, 0.05f, 1.f), 0.5f);
  EXPECT_FLOAT_EQ(synth::EnvelopeAt(env, 0.1f, 1.f), 1.f);
  EXPECT_NEAR(synth::EnvelopeAt(env, 0.6f, 1.f), 0.5f, 0.01f);
  EXPECT_NEAR(synth::EnvelopeAt(env, 0.95f, 1.f), 0.25f, 0.01f);
  EXPECT_EQ(synth::EnvelopeAt(env, 1.f, 1.f), 0.f);
  EXPECT_EQ(synth::EnvelopeAt(env, -0.1f, 1.f), 0.f);
  synth::Envelope struck{0.f, 0.2f, 0.f, 0.f};
  EXPECT_EQ(synth::EnvelopeAt(struck, 0.3f, 1.f), 0.f);  // percussive: silent after its decay
}

// --- music and ambience ---------------------------------------------------

std::shared_ptr<CueBuffer> Beep(float seconds) {
  return std::make_shared<CueBuffer>(CueBuffer{
      synth::Track(seconds)
          .Add(synth::Tone{
              0.f, seconds, 440.f, 0.f, synth::Wave::Sine, 1.f, {0.002f, 0.f, 1.f, 0.01f}})
          .Finish(0.5f)});
}

// A note placed just before the loop's end rings on into the next pass,
// rather than being cut at the wrap.
TEST(MusicLoopPlayer, ANoteNearTheEndRingsOnOverTheWrap) {
  auto loop = std::make_shared<MusicLoop>(1.0);
  loop->sounds.push_back(MusicLoop::Sound::From(Beep(0.5f)->samples, 1));
  loop->Add(0.9, 0);
  loop->Add(1.3, 0);  // past the end: wraps to 0.3
  loop->Finish();
  ASSERT_EQ(loop->notes.size(), 2u);
  EXPECT_EQ(loop->notes[0].at, synth::kSampleRate * 3 / 10);

  MusicPlayer player;
  player.Start(loop);
  std::vector<float> out(static_cast<size_t>(synth::kSampleRate) * 2);
  player.Render(out.data(), static_cast<int>(out.size()), 1.f);
  auto at = [&](double s) { return std::fabs(out[static_cast<size_t>(s * synth::kSampleRate)]); };
  float ringing = 0.f;  // the first 0.2 s of the second pass carry the end's note
  for (double s = 1.0; s < 1.2; s += 0.001) ringing = std::max(ringing, at(s));
  EXPECT_GT(ringing, 0.2f);
  EXPECT_EQ(at(0.1), 0.f);  // nothing before the first note of the first pass
}

// The service follows the scene: paused, its music is held; a name is
// recorded even where nothing is composed, and the volumes reach the mixer.
TEST(AudioInScene, MusicIsHeldWhileTheSceneIsPausedAndNamedWithoutADevice) {
  SetLogQuiet(true);
  ClearLogLines();
  Scene scene;
  auto audio = InstallAudio(scene, {.muted = true, .useDevice = false, .logCues = true});
  audio->PlayMusic("Calm", nullptr);
  audio->PlayAmbience("Breeze", nullptr);
  audio->PlaySting("Fanfare", nullptr);
  EXPECT_EQ(audio->musicName(), "Calm");
  EXPECT_EQ(audio->ambienceName(), "Breeze");
  EXPECT_EQ(audio->stingCount(), 1u);
  for (const char* line : {"music Calm", "ambience Breeze", "sting Fanfare"}) {
    EXPECT_NE(std::find(LogLines().begin(), LogLines().end(), line), LogLines().end()) << line;
  }
  scene.Tick(1.f / 60, false);
  EXPECT_FALSE(audio->mixer().musicHeld());
  scene.SetPaused(true);
  scene.Tick(1.f / 60, false);
  EXPECT_TRUE(audio->mixer().musicHeld());
  scene.SetPaused(false);
  scene.Tick(1.f / 60, false);
  EXPECT_FALSE(audio->mixer().musicHeld());

  audio->SetVolumes(0.5f, 2.f, NAN);
  MixVolumes v = audio->mixer().volumes();
  EXPECT_FLOAT_EQ(v.master, 0.5f);
  EXPECT_FLOAT_EQ(v.music, 1.f);
  EXPECT_FLOAT_EQ(v.effects, 0.f);
  EXPECT_TRUE(v.muted);
}

// A new loop crossfades in: the old one fades from where it was, and the
// outgoing deck is freed once it is silent.
TEST(MixerMusic, ANewLoopCrossfadesInAndTheOldOneLeaves) {
  auto loopOf = [](float seconds) {
    auto loop = std::make_shared<MusicLoop>(1.0);
    loop->sounds.push_back(MusicLoop::Sound::From(Beep(seconds)->samples, 2));  // stretched
    loop->Add(0.0, 0);
    loop->Finish();
    return loop;
  };
  Mixer mixer;
  mixer.SetMusic(loopOf(0.45f), 0.f);  // 0.9 s once stretched
  std::vector<float> out(4410);
  mixer.Mix(out.data(), 4410);
  EXPECT_EQ(mixer.musicVoices(), 1);
  mixer.SetMusic(loopOf(0.45f), 0.5f);
  mixer.Mix(out.data(), 4410);
  EXPECT_EQ(mixer.musicVoices(), 2);  // both heard while they cross
  for (int i = 0; i < 10; ++i) mixer.Mix(out.data(), 4410);
  EXPECT_LE(mixer.musicVoices(), 1);
}

}  // namespace
}  // namespace sv
