#pragma once
// Bends a chain of bones (child transforms, hips to neck) into the body's
// turn. Two weights drive it: sway (how far the spine follows a turn) and
// return-to-rest (1 holds it straight). Walking sways, running straightens.
#include <vector>

#include "engine/core/component.h"

namespace sv {

class SpineAnimator : public Component {
  SV_COMPONENT(SpineAnimator)

 public:
  std::vector<Ref<Object>> bones;  // hips first
  Ref<Object> body;                // whose turn is followed; null: this object
  float returnToRestWeight = 0.f;  // 0..1
  float swayWeight = 1.f;          // 0..1
  float bendPerTurnSpeed = 0.2f;   // degrees of bend per degree a second of turning
  float maxBend = 45.f;            // degrees over the whole chain
  float smoothing = 6.f;           // how fast the bend follows the turn, per second

  // Degrees of bend over the chain in the last frame (positive bends right).
  float bend() const { return applied_; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  float Yaw() const;
  void CaptureRest();
  void Apply(float degrees);

  std::vector<Quat> rest_;
  float lastYaw_ = 0.f;
  bool haveYaw_ = false;
  float smoothed_ = 0.f;
  float applied_ = 0.f;
};

}  // namespace sv
