#pragma once
// Plays the screen clips of the Animator on the same element on its
// RectTransform, since a screen element has no bones: a state whose clip is
// "shake" jiggles it sideways, fading out over the clip; "pulse" swells and
// shrinks its scale for as long as the state lasts. Other clips leave it at rest.
#include "engine/core/component.h"

namespace sv {

class UiClip : public Component {
  SV_COMPONENT(UiClip)

 public:
  float shakeDistance = 14.f;  // canvas units
  float shakeRate = 40.f;      // swings a second
  float pulseAmount = 0.08f;   // share of the size

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void Rest();
  bool rested_ = true;
  Vec2 restPosition_{0.f};
  Vec3 restScale_{1.f};
};

}  // namespace sv
