#pragma once
// Where UI elements are: each element's rectangle in canvas units, the
// scales of its parents, and the canvas's pixels per unit.
#include "engine/core/object.h"
#include "engine/ui/ui_rect.h"

namespace sv {

class Canvas;
class Scene;

struct UiLayout {
  const Canvas* canvas = nullptr;
  bool worldSpace = false;
  float pixelScale = 1.f;  // screen pixels per canvas unit (1 in world space)
  bool wide = false;       // a screen canvas in a window wider than tall
  UiRect rect;             // laid out, in canvas units, before scales
  Vec2 pivot{0.f};         // pivot point in the same units
  // Scales of this element and its parents about their pivots:
  // visual = visOffset + visScale * laid-out.
  Vec2 visScale{1.f};
  Vec2 visOffset{0.f};

  Vec2 ToVisual(Vec2 p) const { return visOffset + visScale * p; }
  UiRect visualRect() const { return {ToVisual(rect.min), ToVisual(rect.max)}; }
  // Screen pixels for screen-space canvases, canvas units in world space.
  UiRect screenRect() const {
    UiRect v = visualRect();
    return {v.min * pixelScale, v.max * pixelScale};
  }
};

// The rectangle that a canvas gives its children.
UiLayout CanvasLayout(const Canvas& canvas, Vec2 screenSize);
// A child's layout inside its parent's.
UiLayout ChildLayout(const UiLayout& parent, const Object& child);
// The layout of any object under a canvas (its nearest canvas ancestor, or
// itself); false when it has none. `parentOut` receives its parent's layout.
bool ComputeLayout(const Object& o, Vec2 screenSize, UiLayout& out, UiLayout* parentOut = nullptr);
// The object's rectangle on screen (empty outside a canvas).
UiRect ScreenRectOf(const Object& o);

// The window size from the scene's Screen service (720 x 1280 without one).
Vec2 ScreenSizeOf(const Scene* scene);

}  // namespace sv
