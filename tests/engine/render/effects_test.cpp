// Particle effects and trails: what the game can observe headless (playing
// state in game time) and what a drawn frame gets.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"

namespace sv {
namespace {

// Checks particle effects and trails without a window, through their state and not through pixels.
// Two clocks run side by side: ticking the scene moves the playing state in game time, while
// Simulate creates, ages and removes the particles, so a test must advance the one it looks at.
// Trails are driven by calling Sample with explicit times. The scene owns the objects, and the
// tests hold plain pointers into it.
class Effects : public testing::Test {
 protected:
  ParticleSystem* Effect(const char* effect, bool loop, bool playOnAwake = true) {
    Object* o = scene.CreateObject("Effect");
    // Kept inactive while the fields are set, so that enabling it, which may start playback,
    // already sees the chosen effect and flags.
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->effect = effect;
    ps->loop = loop;
    ps->playOnAwake = playOnAwake;
    o->SetActive(true);  // enabled as the game enables its effect objects
    return ps;
  }
  void Run(float seconds) {
    // Ticks until the sum reaches the given time, so it covers at least about that much: 2 seconds
    // are some 120 ticks.
    for (float t = 0.f; t < seconds; t += 1.f / 60.f) scene.Tick(1.f / 60.f, false);
  }
  Scene scene;
};

TEST_F(Effects, ABurstPlaysForItsDurationInGameTime) {
  ParticleSystem* ps = Effect("blood", false);
  EXPECT_TRUE(ps->isPlaying());
  // A zero step brings out the burst without ageing it, so the count is still whole.
  ps->Simulate(0.f);
  EXPECT_EQ(int(ps->particles().size()), ps->def().burst);
  Run(ps->def().duration + 0.1f);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Effects, ALoopPlaysUntilStoppedAndItsParticlesThenFade) {
  ParticleSystem* ps = Effect("dust", true);
  Run(2.f);
  EXPECT_TRUE(ps->isPlaying());
  for (int i = 0; i < 60; ++i) ps->Simulate(1.f / 60.f);
  // The 60 steps above are one second of particle time; the bound is half of rate x shortest life,
  // which leaves room for random lifetimes.
  size_t alive = ps->particles().size();
  // About rate x lifetime particles are alive in a steady loop.
  EXPECT_GT(alive, size_t(ps->def().rate * ps->def().lifeMin * 0.5f));
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  ps->Simulate(0.05f);
  EXPECT_GT(ps->particles().size(), 0u) << "live particles are not cut off";
  // 200 steps are 3.3 seconds, long enough for the last particles to die.
  for (int i = 0; i < 200; ++i) ps->Simulate(1.f / 60.f);
  EXPECT_EQ(ps->particles().size(), 0u);
}

TEST_F(Effects, DisablingTheObjectClearsItAndEnablingPlaysItAgain) {
  ParticleSystem* ps = Effect("sparkles", false);
  ps->Simulate(0.f);
  ASSERT_FALSE(ps->particles().empty());
  ps->gameObject().SetActive(false);
  EXPECT_TRUE(ps->particles().empty());
  EXPECT_FALSE(ps->isPlaying());
  ps->gameObject().SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
}

TEST_F(Effects, EmitAddsExactlyThatManyAndTheCountIsCapped) {
  // With playOnAwake off no burst of its own is added, so the 7 particles come from Emit alone.
  ParticleSystem* ps = Effect("splash", false, false);
  EXPECT_FALSE(ps->isPlaying());
  ps->Emit(7);
  ps->Simulate(0.f);
  EXPECT_EQ(ps->particles().size(), 7u);
  ps->Emit(5000);
  ps->Simulate(0.f);
  EXPECT_EQ(ps->particles().size(), 512u);
}

TEST(ParticleEffects, KnowsTheGamesEffectsByName) {
  for (const char* n :
       {"dust", "blood", "sparkles", "sparkle", "splash", "splashes", "leaves", "smoke", "hearts",
        "muzzle", "fountain", "wind", "glow", "ripples", "Dust"}) {
    // The list includes second spellings and a capital, and they must resolve too.
    EXPECT_NE(FindParticleEffect(n), nullptr) << n;
  }
  EXPECT_EQ(FindParticleEffect("confetti"), nullptr);
}

TEST(Trail, RecordsThePathAndForgetsOldPoints) {
  Scene scene;
  Object* o = scene.CreateObject("Foot");
  auto* t = o->AddComponent<TrailRenderer>();
  t->time = 0.5f;
  t->minVertexDistance = 0.1f;
  for (int i = 0; i < 10; ++i) {
    o->transform.SetPosition(Vec3(0.f, 0.f, 0.2f * float(i)));
    t->Sample(0.05f * float(i));
  }
  // At time 0.45 the first point is 0.45 s old, still under the 0.5 s limit, and steps of 0.2
  // exceed the spacing.
  EXPECT_EQ(t->points().size(), 10u);
  o->transform.SetPosition(Vec3(0.f, 0.f, 1.85f));  // closer than the spacing: no new point
  t->Sample(0.46f);
  EXPECT_EQ(t->points().size(), 10u);
  t->emitting = false;
  t->Sample(0.7f);  // points older than 0.5 s are gone, none added
  EXPECT_LT(t->points().size(), 10u);
  // At 0.7 the cut-off is 0.7 - 0.5 = 0.2, so points born from about 0.2 to 0.45 remain; the small
  // margin absorbs float rounding.
  EXPECT_GE(t->points().front().born, 0.2f - 1e-4f);
  t->Sample(2.f);
  EXPECT_TRUE(t->points().empty());
}

}  // namespace
}  // namespace sv
