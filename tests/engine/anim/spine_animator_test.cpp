// Spine bending: the chain bends into the body's turn as far as the sway
// weight allows, stays straight at full return-to-rest, and straightens when
// the component is switched off.
#include <gtest/gtest.h>

#include "anim_test_util.h"

namespace sv::test {
namespace {

class SpineTest : public AnimScene {
 protected:
  void SetUp() override {
    AnimScene::SetUp();
    lion = scene.CreateObject("Lion");
    Object* parent = lion;
    for (const char* n : {"Hips", "Chest", "Neck"}) {
      Object* b = scene.CreateObject(n, parent);
      b->transform.SetLocalRotation(Euler(10, 0, 0));  // rest pose keeps its tilt
      bones.push_back(b);
      parent = b;
    }
    spine = lion->AddComponent<SpineAnimator>();
    for (Object* b : bones) spine->bones.emplace_back(b);
    spine->smoothing = 1000.f;  // follow at once: the test reads the target bend
  }
  // Turns the lion at `degreesPerSecond` for `seconds`.
  void Turn(float degreesPerSecond, float seconds) {
    const float dt = 0.05f;
    for (float t = 0; t < seconds - 1e-4f; t += dt) {
      lion->transform.Rotate({0, degreesPerSecond * dt, 0});
      scene.Tick(dt, false);
    }
  }
  float BoneYaw(int i) const {
    Quat rest = Euler(10, 0, 0);
    Quat extra = Inverse(rest) * bones[i]->transform.localRotation();
    return DeltaAngle(0.f, EulerAngles(extra).y);
  }

  Object* lion = nullptr;
  std::vector<Object*> bones;
  SpineAnimator* spine = nullptr;
};

TEST_F(SpineTest, BendsIntoATurnSharedOverTheBones) {
  Turn(90.f, 0.5f);
  EXPECT_NEAR(spine->bend(), 90.f * spine->bendPerTurnSpeed, 0.5f);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(BoneYaw(i), spine->bend() / 3.f, 0.2f) << i;
  Turn(-90.f, 0.5f);
  EXPECT_LT(spine->bend(), 0.f);
  EXPECT_LT(BoneYaw(0), 0.f);
}

TEST_F(SpineTest, AHardTurnIsLimitedToTheMaximumBend) {
  Turn(2000.f, 0.3f);
  EXPECT_NEAR(spine->bend(), spine->maxBend, 1e-3f);
}

TEST_F(SpineTest, WeightsScaleTheBendDownToStraight) {
  struct Case {
    float rest, sway, share;
  };
  for (Case c : {Case{0.f, 1.f, 1.f}, Case{0.f, 0.5f, 0.5f}, Case{1.f, 1.f, 0.f},
                 Case{0.5f, 1.f, 0.5f}, Case{0.f, 0.f, 0.f}}) {
    spine->returnToRestWeight = c.rest;
    spine->swayWeight = c.sway;
    Turn(100.f, 0.3f);
    EXPECT_NEAR(spine->bend(), 100.f * spine->bendPerTurnSpeed * c.share, 0.3f)
        << "rest " << c.rest << " sway " << c.sway;
  }
}

TEST_F(SpineTest, SwitchingItOffStraightensTheSpine) {
  Turn(90.f, 0.5f);
  ASSERT_GT(BoneYaw(1), 1.f);
  spine->SetEnabled(false);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(BoneYaw(i), 0.f, 1e-3f);
  EXPECT_EQ(bones[1]->transform.localRotation(), Euler(10, 0, 0));
  // Back on, a long pause does not read as one sudden turn.
  lion->transform.Rotate({0, 120, 0});
  spine->SetEnabled(true);
  scene.Tick(0.05f, false);
  EXPECT_NEAR(spine->bend(), 0.f, 1e-3f);
}

}  // namespace
}  // namespace sv::test
