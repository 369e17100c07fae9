/*
 * Describes the canvas's fields for content and, on waking, registers it with the scene's UiSystem
 * if there is one.
 */
#include "engine/ui/canvas.h"

#include "engine/core/scene.h"
#include "engine/ui/ui_system.h"

namespace sv {

void Canvas::Describe(TypeBuilder<Canvas>& t) {
  SV_FIELDS(t, renderMode, referenceResolution, matchWidthOrHeight, sortingOrder);
}

void Canvas::Awake() {
  if (auto* ui = scene().Get<UiSystem>()) ui->AddCanvas(*this);
}

}  // namespace sv
