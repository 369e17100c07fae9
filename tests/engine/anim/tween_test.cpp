// Tweens: arrival on game time in the same frame as a wait of that length,
// easing, completion callbacks, Kill, and objects destroyed mid-way.
#include <gtest/gtest.h>

#include "anim_test_util.h"

namespace sv::test {
namespace {

// Starts tweens on an object, ticks the scene by hand and checks where the object is, whether the
// completion callback ran and whether the handle is still active. SequenceOwner supplies the
// yardstick for arrival: a coroutine that waits on game time and notes the frame in which it
// resumes. Several tests tick well past a tween's length, so that a late or repeated completion
// would show.
class SequenceOwner : public Component {
  SV_COMPONENT(SequenceOwner)

 public:
  int64_t doneFrame = -1;
  Sequence WaitThenNote(float s) {
    co_await Wait(s);
    doneFrame = Time().frameCount;
  }
};
// Nothing to register, but the component still needs its Describe defined.
void SequenceOwner::Describe(TypeBuilder<SequenceOwner>&) {}

class TweenTest : public AnimScene {
 protected:
  void SetUp() override {
    AnimScene::SetUp();
    meat = scene.CreateObject("Meat");
    meat->transform.SetPosition({1, 2, 3});
  }
  Object* meat = nullptr;
};

TEST_F(TweenTest, ArrivesInTheFrameAWaitOfTheSameLengthEnds) {
  auto* owner = scene.CreateObject("Owner")->AddComponent<SequenceOwner>();
  scene.Tick(1.f / 60.f, false);
  // The wait and the tween start between the same two ticks, so they share a starting time and
  // must end in the same frame. The 80 ticks below cover 1.33 s, enough for both to finish.
  owner->StartSequence(owner->WaitThenNote(1.f));
  int completions = 0;
  int64_t arrived = -1;
  Tween::Move(meat->transform, {1, -3, 3}, 1.f, Ease::Linear).OnComplete([&] {
    ++completions;
    arrived = scene.time.frameCount;
    EXPECT_EQ(meat->transform.position(), Vec3(1, -3, 3));
  });
  for (int i = 0; i < 80; ++i) scene.Tick(1.f / 60.f, false);
  EXPECT_EQ(completions, 1);
  EXPECT_GT(arrived, 0);
  EXPECT_EQ(arrived, owner->doneFrame);
  EXPECT_EQ(meat->transform.position(), Vec3(1, -3, 3));
  EXPECT_EQ(module_->tweens().count(), 0u);
}

struct EaseCase {
  Ease ease;
  float atHalf;  // eased progress halfway
};

TEST_F(TweenTest, MovesAlongItsEasingOnGameTime) {
  // At half time OutQuad has covered 1 - 0.5 * 0.5 = 0.75 of the way and InQuad 0.5 * 0.5 = 0.25,
  // which puts z at 6 and 2 on the way to 8.
  for (EaseCase c : {EaseCase{Ease::Linear, 0.5f}, EaseCase{Ease::OutQuad, 0.75f},
                     EaseCase{Ease::InQuad, 0.25f}, EaseCase{Ease::InOutQuad, 0.5f}}) {
    meat->transform.SetPosition({0, 0, 0});
    TweenHandle h = Tween::Move(meat->transform, {0, 0, 8}, 1.f, c.ease);
    EXPECT_EQ(meat->transform.position().z, 0.f);
    scene.Tick(0.25f, false);
    scene.Tick(0.25f, false);  // half a second of game time since it was made
    EXPECT_NEAR(meat->transform.position().z, 8.f * c.atHalf, 1e-4f) << static_cast<int>(c.ease);
    // Ends this tween halfway, so it does not pull on the object during the next case.
    h.Kill();
  }
}

TEST_F(TweenTest, EveryEasingStartsAtZeroAndEndsAtOne) {
  // Walks the enum by value, so an easing is covered only if it lies between these two.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 0.f), 0.f, 1e-4f) << e;
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1.f), 1.f, 1e-4f) << e;
  }
}

TEST_F(TweenTest, MoveYLeavesTheOtherAxesToOthers) {
  Tween::MoveY(meat->transform, 0.f, 1.f, Ease::Linear);
  scene.Tick(0.5f, false);
  // Someone else moves x and z in mid-tween and keeps the tween's y. A tween that wrote the whole
  // position would put x and z back to 1 and 3.
  meat->transform.SetPosition({5, meat->transform.position().y, 6});
  scene.Tick(0.5f, false);
  scene.Tick(0.5f, false);
  EXPECT_EQ(meat->transform.position(), Vec3(5, 0, 6));
}

TEST_F(TweenTest, MoveLocalYUsesTheParentsSpace) {
  Object* pond = scene.CreateObject("Pond");
  pond->transform.SetPosition({0, 10, 0});
  Object* water = scene.CreateObject("Water", pond);
  water->transform.SetLocalPosition({1, -4, 0});
  // The pond lies at y 10, so local 0 is world 10. Aiming at world 0 would leave the local y at
  // -10 instead.
  Tween::MoveLocalY(water->transform, 0.f, 4.f);
  for (int i = 0; i < 5; ++i) scene.Tick(1.f, false);
  EXPECT_EQ(water->transform.localPosition(), Vec3(1, 0, 0));
  EXPECT_EQ(water->transform.position(), Vec3(1, 10, 0));
}

TEST_F(TweenTest, KillStopsWhereItIsWithoutCompleting) {
  bool completed = false;
  meat->transform.SetPosition({0, 0, 0});
  TweenHandle h = Tween::Move(meat->transform, {0, 0, 4}, 1.f, Ease::Linear);
  h.OnComplete([&] { completed = true; });
  scene.Tick(0.25f, false);
  scene.Tick(0.25f, false);
  h.Kill();
  EXPECT_FALSE(h.IsActive());
  for (int i = 0; i < 8; ++i) scene.Tick(0.25f, false);
  EXPECT_FALSE(completed);
  EXPECT_NEAR(meat->transform.position().z, 2.f, 1e-5f);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCompletesOnce) {
  int completed = 0;
  TweenHandle h = Tween::Move(meat->transform, {0, 0, 4}, 1.f);
  h.OnComplete([&] { ++completed; });
  h.Kill(true);
  // A second Kill on a finished tween does nothing, so the count stays at one.
  h.Kill(true);
  for (int i = 0; i < 8; ++i) scene.Tick(0.25f, false);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(meat->transform.position(), Vec3(0, 0, 4));
  EXPECT_EQ(Tween::Kill(*meat), 0);
}

// Destroying the target drops the tween without its callback, and the handle can still be asked
// and killed afterwards.
TEST_F(TweenTest, ATweenOnADestroyedObjectEndsSilently) {
  bool completed = false;
  TweenHandle h = Tween::Move(meat->transform, {0, 0, 4}, 1.f);
  h.OnComplete([&] { completed = true; });
  scene.Tick(0.25f, false);
  scene.Destroy(meat);
  for (int i = 0; i < 8; ++i) scene.Tick(0.25f, false);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(h.IsActive());
  h.Kill(true);  // harmless afterwards
  EXPECT_FALSE(completed);
  EXPECT_EQ(module_->tweens().count(), 0u);
}

// The second tween is created while the first one's completion is being handled. It must not move
// in that same frame, as y is still 0 after two ticks, and it must finish two ticks later. The
// callbacks capture the test's locals by reference, which works because both run before the test
// returns.
TEST_F(TweenTest, ACompletionMayStartTheNextTween) {
  Object* icon = meat;
  icon->transform.SetPosition({0, 0, 0});
  bool second = false;
  Tween::Move(icon->transform, {1, 0, 0}, 0.5f, Ease::Linear).OnComplete([&] {
    Tween::Move(icon->transform, {1, 1, 0}, 0.5f, Ease::Linear).OnComplete([&] { second = true; });
  });
  for (int i = 0; i < 2; ++i) scene.Tick(0.25f, false);
  EXPECT_EQ(icon->transform.position(), Vec3(1, 0, 0));
  for (int i = 0; i < 2; ++i) scene.Tick(0.25f, false);
  EXPECT_TRUE(second);
  EXPECT_EQ(icon->transform.position(), Vec3(1, 1, 0));
}

}  // namespace
}  // namespace sv::test
