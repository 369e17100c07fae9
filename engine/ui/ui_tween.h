#pragma once
// Screen-space moves of UI elements (a power icon flying to the counter).
#include "engine/anim/tween.h"

namespace sv {

class RectTransform;

class UiTween {
 public:
  // Moves the element's pivot to `screenPoint` (pixels, origin bottom left).
  static TweenHandle Move(RectTransform& element, Vec2 screenPoint, float duration,
                          Ease ease = Ease::OutQuad);
};

}  // namespace sv
