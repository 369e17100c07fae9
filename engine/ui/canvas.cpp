#include "engine/ui/canvas.h"

#include "engine/core/scene.h"
#include "engine/ui/ui_system.h"

namespace sv {

void Canvas::Describe(TypeBuilder<Canvas>& t) {
  t.Field("renderMode", &Canvas::renderMode);
  t.Field("referenceResolution", &Canvas::referenceResolution);
  t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  t.Field("sortingOrder", &Canvas::sortingOrder);
}

void Canvas::Awake() {
  if (auto* ui = scene().Get<UiSystem>()) ui->AddCanvas(*this);
}

}  // namespace sv
