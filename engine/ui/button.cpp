/*
 * Picks a button's tint from its state and, on a click, runs the operations bound in content
 * before the listeners added in code.
 */
#include "engine/ui/button.h"

namespace sv {

void Button::Describe(TypeBuilder<Button>& t) {
  SV_FIELDS(t, interactable, onClick, normalColor, pressedColor, disabledColor);
  t.Op("Click", &Button::Click);
}

bool Button::IsInteractable() const { return interactable && isActiveAndEnabled(); }

Vec4 Button::tint() const {
  if (!interactable) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

void Button::Click() {
  onClick.InvokeAll();
  // Loops over a copy, so a listener may add or clear listeners without invalidating this loop.
  auto listeners = listeners_;
  for (auto& fn : listeners) fn();
}

std::string Button::ValidateContent() const {
  std::string p = onClick.Check();
  return p.empty() ? "" : "onClick" + p;
}

}  // namespace sv
