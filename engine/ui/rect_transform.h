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
  // A second layout for windows wider than tall, used when `wideLayout` is
  // set: a phone's HUD wants its corners and sides, not a portrait column,
  // when it is turned.
  bool wideLayout = false;
  Vec2 wideAnchorMin{0.5f};
  Vec2 wideAnchorMax{0.5f};
  Vec2 widePivot{0.5f};
  Vec2 wideAnchoredPosition{0.f};
  Vec2 wideSizeDelta{100.f};
  float wideScale = 1.f;  // scales it and its children about its pivot when wide

  // Shrinks (about its pivot, children too) to fit inside its parent: a tall
  // page stays whole in a window wider than tall.
  bool shrinkToFit = false;

  // This element laid out in `parent` (canvas units, before scales), in a
  // wide window or not.
  UiRect Layout(const UiRect& parent, bool wide = false) const;
  Vec2 ActivePivot(bool wide) const { return wide && wideLayout ? widePivot : pivot; }
  Vec2& ActivePosition(bool wide) {
    return wide && wideLayout ? wideAnchoredPosition : anchoredPosition;
  }

  // Where it is on screen now (pixels, origin bottom left), with scales.
  UiRect screenRect() const;
  // The pivot on screen; what a screen-space move tweens.
  Vec2 screenPosition() const;
  // Moves the element so that its pivot lands on `screenPoint`.
  void SetScreenPosition(Vec2 screenPoint);
};

}  // namespace sv
