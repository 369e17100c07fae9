/*
 * Turns the yaw speed of a body into a bend about the up axis, spread evenly over a chain of
 * bones. Start records the rest rotations; LateUpdate then measures the turn, smooths it and has
 * Apply pose the bones.
 */
#include "engine/anim/spine_animator.h"

#include <algorithm>

#include "engine/core/object.h"

namespace sv {

void SpineAnimator::Describe(TypeBuilder<SpineAnimator>& t) {
  SV_FIELDS(t, bones, body, returnToRestWeight, swayWeight, bendPerTurnSpeed, maxBend, smoothing);
}

float SpineAnimator::Yaw() const {
  Object* b = body.get();
  return (b ? b->transform : transform()).eulerAngles().y;
}

void SpineAnimator::CaptureRest() {
  rest_.clear();
  // An empty slot still gets an entry, so rest_[i] stays matched to bones[i].
  for (auto& b : bones) rest_.push_back(b ? b->transform.localRotation() : QuatIdentity());
}

void SpineAnimator::Start() { CaptureRest(); }

void SpineAnimator::OnEnable() {
  // A pause must not read as one sudden turn.
  haveYaw_ = false;
  smoothed_ = 0.f;
}

void SpineAnimator::OnDisable() { Apply(0.f); }

void SpineAnimator::Apply(float degrees) {
  applied_ = degrees;
  if (rest_.size() != bones.size()) return;
  float per = bones.empty() ? 0.f : degrees / static_cast<float>(bones.size());
  for (size_t i = 0; i < bones.size(); ++i) {
    // Set from the rest rotation, not the current one, so the bend does not pile up frame after
    // frame.
    if (Object* o = bones[i].get())
      o->transform.SetLocalRotation(rest_[i] * AngleAxis(per, vec3::up));
  }
}

void SpineAnimator::LateUpdate() {
  if (rest_.size() != bones.size()) CaptureRest();
  float dt = Time().deltaTime;
  float yaw = Yaw();
  // No speed can be measured without an earlier yaw or with zero time passed, so the last bend is
  // held.
  if (!haveYaw_ || dt <= 0.f) {
    lastYaw_ = yaw;
    haveYaw_ = true;
    Apply(applied_);
    return;
  }
  float turnSpeed = DeltaAngle(lastYaw_, yaw) / dt;  // degrees a second, + to the right
  lastYaw_ = yaw;
  // Turning at 90 degrees a second with the defaults aims for 18 degrees; at dt 1/60 the first
  // step covers a tenth of that, 1.8.
  float target = std::clamp(turnSpeed * bendPerTurnSpeed, -maxBend, maxBend);
  smoothed_ += (target - smoothed_) * Clamp01(dt * smoothing);
  Apply(smoothed_ * Clamp01(swayWeight) * (1.f - Clamp01(returnToRestWeight)));
}

}  // namespace sv
