#pragma once
// Camera shake on the main camera: hits add stress to a trauma amount in
// 0..1 that decays over time; the camera is offset by smooth noise scaled by
// trauma to a power. The offset exists only while a frame is drawn: it is
// applied just before rendering and removed right after, so the camera's
// rest position and rotation, which the camera director and the automation
// read, are never moved.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/math/math.h"

namespace sv {

class CameraShake : public Component {
  SV_COMPONENT(CameraShake)

  Vec3 maximumTranslationShake{0.3f, 0.3f, 0.15f};  // units along the camera's axes
  Vec3 maximumAngularShake{2.f, 2.f, 3.f};          // degrees of pitch, yaw, roll
  float frequency = 25.f;                           // noise cycles per second
  float traumaExponent = 2.f;                       // small hits shake little
  float recoverySpeed = 1.5f;                       // trauma lost per second
  float trauma = 0.f;

  // Adds `stress` to the trauma, kept within 0..1.
  void InduceStress(float stress);
  float shake() const;
  // This frame's offset in the camera's local space.
  const Vec3& positionOffset() const { return positionOffset_; }
  const Vec3& rotationOffset() const { return rotationOffset_; }

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  // Used around rendering by the shake rig.
  void ApplyOffset();
  void RemoveOffset();

 private:
  Vec3 positionOffset_{0.f};
  Vec3 rotationOffset_{0.f};
  float noiseTime_ = 0.f;
  bool applied_ = false;
  Vec3 restPosition_{0.f};
  Quat restRotation_{1, 0, 0, 0};
};

// Applies every enabled shake before the renderer draws and removes it after.
class CameraShakeRig {
 public:
  // Render priorities of the two halves; the renderer sits between them.
  static constexpr int kApplyPriority = -1000000;
  static constexpr int kRemovePriority = 1000000;

  explicit CameraShakeRig(Scene& scene);
  ~CameraShakeRig();
  CameraShakeRig(const CameraShakeRig&) = delete;
  CameraShakeRig& operator=(const CameraShakeRig&) = delete;

  void Add(CameraShake& shake);
  void Remove(CameraShake& shake);
  void ApplyAll();
  void RemoveAll();

 private:
  struct Apply : System {
    CameraShakeRig* rig;
    void Render(Scene&) override { rig->ApplyAll(); }
  };
  struct Remove_ : System {
    CameraShakeRig* rig;
    void Render(Scene&) override { rig->RemoveAll(); }
  };
  Scene& scene_;
  Apply apply_;
  Remove_ remove_;
  std::vector<Ref<CameraShake>> shakes_;
};

}  // namespace sv
