/*
 * Turns anchors, pivots and scales into rectangles by walking from the outermost canvas down to an
 * element, each step taking its parent's layout as input. Rectangles stay unscaled in canvas
 * units; scales gather separately in visScale and visOffset, and pixelScale is applied last to
 * reach screen pixels. RectTransform's screen queries repeat the walk on every call, so they see
 * the current hierarchy.
 */
#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace sv {

Vec2 ScreenSizeOf(const Scene* scene) {
  if (scene) {
    if (const Screen* s = scene->Get<Screen>()) return s->size();
  }
  return Screen{}.size();
}

UiLayout CanvasLayout(const Canvas& canvas, Vec2 screenSize) {
  UiLayout l;
  l.canvas = &canvas;
  l.worldSpace = canvas.worldSpace();
  if (!l.worldSpace) {
    l.pixelScale = canvas.ScaleFactor(screenSize);
    l.rect = {Vec2(0.f), screenSize / l.pixelScale};
    l.wide = screenSize.x > screenSize.y;
  } else {
    Vec2 size{100.f}, pivot{0.5f};
    if (const auto* rt = canvas.gameObject().GetComponent<RectTransform>()) {
      size = rt->sizeDelta;
      pivot = rt->pivot;
    }
    // Puts the pivot at the local origin: size 100 with pivot 0.5 spans -50 to 50.
    l.rect = {-size * pivot, size * (Vec2(1.f) - pivot)};
  }
  l.pivot = l.rect.center();
  return l;
}

UiLayout ChildLayout(const UiLayout& parent, const Object& child) {
  UiLayout l = parent;
  float fit = 1.f;
  if (const auto* rt = child.GetComponent<RectTransform>()) {
    l.rect = rt->Layout(parent.rect, parent.wide);
    l.pivot = l.rect.min + l.rect.size() * rt->ActivePivot(parent.wide);
    const Vec2 size = l.rect.size(), room = parent.rect.size();
    if (rt->shrinkToFit && size.x > 0.f && size.y > 0.f) {
      // The 1 in the list means it never enlarges: a 200 x 400 element in a 300 x 200 parent gets
      // min(1, 1.5, 0.5) = 0.5.
      fit = std::min({1.f, room.x / size.x, room.y / size.y});
    }
    if (parent.wide && rt->wideLayout) fit *= rt->wideScale;
  } else {
    l.pivot = l.rect.center();
  }
  Vec3 s3 = child.transform.localScale();
  Vec2 s = Vec2{s3.x, s3.y} * fit;
  if (s != Vec2(1.f)) {
    // Scaling about the pivot maps p to pivot * (1 - s) + s * p, which then passes through the
    // parent's mapping. With pivot 100 and s 0.5, 100 stays put and 200 becomes 150.
    l.visOffset = parent.visOffset + parent.visScale * (l.pivot * (Vec2(1.f) - s));
    l.visScale = parent.visScale * s;
  }
  return l;
}

bool ComputeLayout(const Object& o, Vec2 screenSize, UiLayout& out, UiLayout* parentOut) {
  // o, its parent, ... the root. The outermost canvas rules; a canvas inside
  // another is laid out as an element.
  std::vector<const Object*> chain;
  int top = -1;
  for (const Transform* t = &o.transform; t; t = t->parent()) {
    // Overwritten at each canvas met on the way up, so the outermost one remains.
    if (t->gameObject().GetComponent<Canvas>()) top = static_cast<int>(chain.size());
    chain.push_back(&t->gameObject());
  }
  if (top < 0) return false;
  UiLayout l = CanvasLayout(*chain[top]->GetComponent<Canvas>(), screenSize);
  UiLayout parent = l;
  for (int i = top - 1; i >= 0; --i) {
    // Trails one step behind l; for the canvas itself the loop never runs and parent is its own
    // layout.
    parent = l;
    l = ChildLayout(l, *chain[i]);
  }
  out = l;
  if (parentOut) *parentOut = parent;
  return true;
}

UiRect ScreenRectOf(const Object& o) {
  UiLayout l;
  if (!ComputeLayout(o, ScreenSizeOf(o.scene()), l)) return {};
  return l.screenRect();
}

// --- Canvas and RectTransform -----------------------------------------------------

float Canvas::ScaleFactor(Vec2 screen) const {
  if (worldSpace()) return 1.f;
  // The floors of 1 here and below keep zero out of the divisions and logarithms.
  Vec2 ref = glm::max(referenceResolution, Vec2(1.f));
  // Blended in log space so that doubling one side and halving the other
  // cancel out.
  float lw = std::log2(std::max(1.f, screen.x) / ref.x);
  float lh = std::log2(std::max(1.f, screen.y) / ref.y);
  // A match of 0 follows the width and 1 the height. At 0.5, a width ratio of 2 and a height ratio
  // of 0.5 give logs 1 and -1, so the scale is 1.
  return std::exp2(lw + (lh - lw) * Clamp01(matchWidthOrHeight));
}

UiRect RectTransform::Layout(const UiRect& parent, bool wide) const {
  const bool w = wide && wideLayout;
  const Vec2 lo = w ? wideAnchorMin : anchorMin, hi = w ? wideAnchorMax : anchorMax;
  const Vec2 pv = w ? widePivot : pivot;
  Vec2 psize = parent.size();
  Vec2 aMin = parent.min + lo * psize;
  Vec2 aMax = parent.min + hi * psize;
  Vec2 size = (aMax - aMin) + (w ? wideSizeDelta : sizeDelta);
  // On one axis, a parent from 0 to 400 with anchors and pivot 0.5, position 20 and size delta 100
  // puts the pivot at 220 and the rectangle at 170 to 270.
  Vec2 pivotPos = aMin + (aMax - aMin) * pv + (w ? wideAnchoredPosition : anchoredPosition);
  UiRect r;
  r.min = pivotPos - size * pv;
  r.max = r.min + size;
  return r;
}

UiRect RectTransform::screenRect() const { return ScreenRectOf(gameObject()); }

Vec2 RectTransform::screenPosition() const {
  UiLayout l;
  // Outside a canvas the raw position stands in for pixels, matching what SetScreenPosition writes
  // in that case.
  if (!ComputeLayout(gameObject(), ScreenSizeOf(gameObject().scene()), l)) return anchoredPosition;
  return l.ToVisual(l.pivot) * l.pixelScale;
}

void RectTransform::SetScreenPosition(Vec2 screenPoint) {
  UiLayout self, parent;
  if (!ComputeLayout(gameObject(), ScreenSizeOf(gameObject().scene()), self, &parent)) {
    anchoredPosition = screenPoint;
    return;
  }
  Vec2& position = ActivePosition(parent.wide);
  // The pivot is fixed under the element's own scale, so only the parents'
  // scales stand between it and the screen.
  Vec2 visual = screenPoint / self.pixelScale;
  Vec2 wanted = self.pivot;
  for (int i = 0; i < 2; ++i) {
    // An axis the parents scale to nearly zero cannot be inverted, so wanted keeps the current
    // pivot and the element does not move along it.
    if (std::fabs(parent.visScale[i]) > 1e-6f) {
      wanted[i] = (visual[i] - parent.visOffset[i]) / parent.visScale[i];
    }
  }
  position += wanted - self.pivot;
}

}  // namespace sv
