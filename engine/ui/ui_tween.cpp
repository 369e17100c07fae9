/*
 * Slides a UI element from its present screen position to a given point, carrying the two
 * coordinates in a Vec4's x and y.
 */
#include "engine/ui/ui_tween.h"

#include "engine/ui/rect_transform.h"

namespace sv {

TweenHandle UiTween::Move(RectTransform& element, Vec2 screenPoint, float duration, Ease ease) {
  RectTransform* rt = &element;
  Vec2 from = element.screenPosition();
  return Tween::To(element.gameObject(), Vec4(from, 0, 0), Vec4(screenPoint, 0, 0), duration, ease,
                   [rt](const Vec4& v) { rt->SetScreenPosition(Vec2(v.x, v.y)); });
}

}  // namespace sv
