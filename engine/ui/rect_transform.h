#pragma once
// Layout of one UI element inside its parent's rectangle, in canvas units:
// anchors (fractions of the parent), pivot (fraction of itself), position of
// the pivot from the anchors, and size beyond the anchors' span. An element
// without a RectTransform fills its parent. The object's local scale (x, y)
// scales the element and its children about its pivot.
#include "engine/core/component.h"
#include "engine/ui/ui_rect.h"

namespace sv {

class RectTransform : public Component {
  SV_COMPONENT(RectTransform)

 public:
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 anchoredPosition{0.f};
  Vec2 sizeDelta{100.f};

  // This element laid out in `parent` (canvas units, before scales).
  UiRect Layout(const UiRect& parent) const;

  // Where it is on screen now (pixels, origin bottom left), with scales.
  UiRect screenRect() const;
  // The pivot on screen; what a screen-space move tweens.
  Vec2 screenPosition() const;
  // Moves the element so that its pivot lands on `screenPoint`.
  void SetScreenPosition(Vec2 screenPoint);
};

}  // namespace sv
