/*
 * Adds components with their values filled in to objects, and switches objects on or off.
 */
#include "engine/ui/ui_build.h"

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace sv {

RectTransform* Place(Object* o, Vec2 anchor, Vec2 size, Vec2 pivot) {
  auto* r = o->AddComponent<RectTransform>();
  // Equal anchors span nothing, so sizeDelta alone is the laid-out size.
  r->anchorMin = r->anchorMax = anchor;
  r->pivot = pivot;
  r->sizeDelta = size;
  return r;
}

Text* Label(Object* o, const std::string& text, float size, bool bold) {
  auto* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->bold = bold;
  return t;
}

void SetShown(Object* o, bool shown) {
  if (o && o->activeSelf() != shown) o->SetActive(shown);
}

}  // namespace sv
