// Camera shake: the camera is offset only while a frame is drawn, the shake
// dies away, and the camera's rest pose is never moved.
#include "engine/sdk/camera_shake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/scene.h"
#include "engine/sdk/sdk.h"
#include "sdk_test_util.h"

namespace sv {

// Stands in for the camera director: moves the camera every frame.
class Glide : public Component {
  SV_COMPONENT(Glide)
  void LateUpdate() override {
    // Each step starts from the current pose. A shake offset left in the transform would therefore
    // be carried into all later frames, which is what the comparison with a calm scene looks for.
    transform().SetPosition(transform().position() + Vec3(0.5f, 0.f, 1.f) * Time().deltaTime);
    transform().Rotate(Vec3(0.f, 10.f * Time().deltaTime, 0.f));
  }
};
void Glide::Describe(TypeBuilder<Glide>&) {}

namespace {

// What the renderer sees: the camera pose during step 8.
struct Probe : System {
  // This is not owned, and it must be set before the first drawn frame because Render uses it
  // without a check.
  Transform* camera = nullptr;
  std::vector<Vec3> positions;
  std::vector<Quat> rotations;
  void Render(Scene&) override {
    positions.push_back(camera->position());
    rotations.push_back(camera->rotation());
  }
};

class CameraShakeTest : public test::SdkScene {
 protected:
  void SetUp() override {
    SdkScene::SetUp();
    camera_ = scene_.CreateObject("Main Camera");
    camera_->transform.SetPosition(Vec3(0.f, 5.f, -10.f));
    camera_->transform.SetRotation(Euler(20.f, 30.f, 0.f));
    rest_ = camera_->transform.position();
    restRot_ = camera_->transform.rotation();
    shake_ = camera_->AddComponent<CameraShake>();
    probe_.camera = &camera_->transform;
    scene_.AddSystem(&probe_);
  }
  // The probe is a member of this class and is destroyed before the scene in the base class, so it
  // has to be unregistered first.
  void TearDown() override { scene_.RemoveSystem(&probe_); }
  // The rest pose is checked after each tick, while the probe records the pose during drawing. An
  // ASSERT here ends only this helper, not the test that called it.
  void Drawn(int frames) {
    for (int i = 0; i < frames; ++i) {
      scene_.Tick(1.f / 60, true);
      // Between frames everyone sees the rest pose, exactly.
      ASSERT_EQ(camera_->transform.position(), rest_);
      ASSERT_LT(Angle(camera_->transform.rotation(), restRot_), 1e-3f);
    }
  }
  // The result is 0 when nothing was recorded, so a test that expects 0 relies on frames having
  // been drawn since the list was cleared.
  float LargestDrawnOffset() const {
    float d = 0.f;
    for (const Vec3& p : probe_.positions) d = std::max(d, Distance(p, rest_));
    return d;
  }

  Vec3 rest_;
  Quat restRot_;
  Object* camera_ = nullptr;
  CameraShake* shake_ = nullptr;
  Probe probe_;
};

TEST_F(CameraShakeTest, AShakeIsDrawnThenDiesAwayAndTheCameraReturnsToRest) {
  Drawn(2);
  EXPECT_EQ(LargestDrawnOffset(), 0.f);
  shake_->InduceStress(1.f);
  Drawn(20);
  EXPECT_GT(LargestDrawnOffset(), 0.05f);
  bool turned = std::any_of(probe_.rotations.begin(), probe_.rotations.end(),
                            [&](const Quat& q) { return Angle(q, restRot_) > 0.2f; });
  EXPECT_TRUE(turned);

  // 60 / recoverySpeed frames last 1 / recoverySpeed seconds, the time for trauma to fall from 1
  // to 0. A speed of 1.5 would give 40 frames. The cast drops a fraction, which the 20 frames
  // already drawn make up for.
  Drawn(static_cast<int>(60.f / shake_->recoverySpeed));  // all trauma gone
  EXPECT_EQ(shake_->trauma, 0.f);
  probe_.positions.clear();
  probe_.rotations.clear();
  Drawn(5);
  EXPECT_EQ(LargestDrawnOffset(), 0.f);
  EXPECT_LT(Angle(probe_.rotations.back(), restRot_), 1e-3f);
}

TEST_F(CameraShakeTest, StressAddsUpWithinZeroToOneAndSmallHitsShakeLess) {
  shake_->InduceStress(0.7f);
  // 0.7 + 0.7 = 1.4 is held at 1.
  shake_->InduceStress(0.7f);
  EXPECT_FLOAT_EQ(shake_->trauma, 1.f);
  // NaN must be ignored: once added, it would stay in the sum and spoil the offsets from then on.
  shake_->InduceStress(NAN);
  EXPECT_FLOAT_EQ(shake_->trauma, 1.f);
  shake_->InduceStress(-5.f);
  EXPECT_FLOAT_EQ(shake_->trauma, 0.f);

  auto largest = [&](float stress) {
    // Both resets are needed, or the weak shake would leave trauma and recorded positions behind
    // for the strong one.
    shake_->trauma = 0.f;
    probe_.positions.clear();
    shake_->InduceStress(stress);
    Drawn(30);
    return LargestDrawnOffset();
  };
  float small = largest(0.3f);
  float big = largest(1.f);
  EXPECT_GT(small, 0.f);
  // The stresses stand at 1 to 0.3, about 3.3 to 1, so the drawn offset has to grow nearly in step
  // with them or faster.
  EXPECT_GT(big, 3.f * small);
}

TEST_F(CameraShakeTest, AMovingCameraEndsWhereItWouldWithoutShake) {
  camera_->AddComponent<Glide>();
  Scene calm;
  Object* other = calm.CreateObject("Main Camera");
  other->transform.SetPosition(rest_);
  other->transform.SetRotation(restRot_);
  other->AddComponent<Glide>();

  shake_->InduceStress(1.f);
  for (int i = 0; i < 90; ++i) {
    scene_.Tick(1.f / 60, true);
    calm.Tick(1.f / 60, true);
    // Positions must match exactly, so the saved value has to be put back. Adding an offset and
    // subtracting it again could leave a rounding error that grows over the 90 frames.
    ASSERT_EQ(camera_->transform.position(), other->transform.position()) << i;
    // Rotations agree to float rounding: setting a rotation renormalizes it.
    ASSERT_LT(Angle(camera_->transform.rotation(), other->transform.rotation()), 1e-3f) << i;
  }
  EXPECT_GT(probe_.positions.size(), 0u);
}

TEST_F(CameraShakeTest, DisablingOrDestroyingMidShakeLeavesTheCameraAtRest) {
  shake_->InduceStress(1.f);
  Drawn(5);
  // Disabling comes in the middle of a shake, with trauma left. The frames drawn afterwards must
  // show no offset at all.
  shake_->SetEnabled(false);
  probe_.positions.clear();
  Drawn(5);
  EXPECT_EQ(LargestDrawnOffset(), 0.f);

  shake_->SetEnabled(true);
  shake_->InduceStress(1.f);
  Drawn(3);
  // This destroys the component and not the camera object, so shake_ must not be used after it.
  // The three frames that follow let the removal take effect before the recording is cleared and
  // checked.
  scene_.Destroy(shake_);
  Drawn(3);
  probe_.positions.clear();
  Drawn(3);
  EXPECT_EQ(LargestDrawnOffset(), 0.f);
}

TEST_F(CameraShakeTest, HeadlessFramesNeverMoveTheCamera) {
  shake_->InduceStress(1.f);
  for (int i = 0; i < 30; ++i) {
    scene_.Tick(1.f / 60, false);
    ASSERT_EQ(camera_->transform.position(), rest_);
  }
  // Half a second in, the offset is still being worked out, so the unmoved camera is due to the
  // frames not being drawn and not to a shake that never began.
  EXPECT_GT(Magnitude(shake_->positionOffset()), 0.f);  // computed, just not drawn
  EXPECT_TRUE(probe_.positions.empty());
}

}  // namespace
}  // namespace sv
