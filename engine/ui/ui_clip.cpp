/*
 * Each late update reads the Animator's pose and shifts or scales the element from the rest values
 * that Start took.
 */
#include "engine/ui/ui_clip.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/ui/rect_transform.h"

namespace sv {

void UiClip::Describe(TypeBuilder<UiClip>& t) {
  SV_FIELDS(t, shakeDistance, shakeRate, pulseAmount);
}

void UiClip::Start() {
  if (auto* rt = GetComponent<RectTransform>()) restPosition_ = rt->anchoredPosition;
  restScale_ = transform().localScale();
}

void UiClip::Rest() {
  // Rest values go back once per clip; after that, other code can move or scale the element
  // without being overwritten.
  if (rested_) return;
  rested_ = true;
  if (auto* rt = GetComponent<RectTransform>()) rt->anchoredPosition = restPosition_;
  transform().SetLocalScale(restScale_);
}

void UiClip::OnDisable() { Rest(); }

void UiClip::LateUpdate() {
  Animator* a = GetComponent<Animator>();
  RectTransform* rt = GetComponent<RectTransform>();
  if (!a || !rt) return;
  const AnimatorPose p = a->pose();
  constexpr float kTau = 6.2831853f;
  if (p.clip == "shake") {
    // Fades from 1 to 0: halfway through the clip a 14 unit swing reaches at most 7. The floor
    // keeps a zero length from dividing by zero.
    const float left = 1.f - Clamp01(p.clipTime / std::max(p.clipLength, 1e-3f));
    rt->anchoredPosition =
        restPosition_ + Vec2(std::sin(p.clipTime * shakeRate * kTau) * shakeDistance * left, 0.f);
    rested_ = false;
  } else if (p.clip == "pulse") {
    const float phase = p.clipTime / std::max(p.clipLength, 1e-3f);
    transform().SetLocalScale(restScale_ * (1.f + pulseAmount * std::sin(phase * kTau)));
    rested_ = false;
  } else {
    Rest();
  }
}

}  // namespace sv
