#pragma once
// Wiring of the UI library into a scene.
#include <memory>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_focus.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_tween.h"

namespace sv {

// Canvas, RectTransform, Image, Text, Button, Joystick, Camera.
void RegisterUiTypes();

// Provides UiSystem and UiFocus, routes presses in step 1 after input, and serves the
// scripted clicks. Install input first. Keep it alive while the scene runs.
class UiModule {
 public:
  explicit UiModule(Scene& scene);
  ~UiModule();
  UiModule(const UiModule&) = delete;
  UiModule& operator=(const UiModule&) = delete;
  UiSystem& ui() { return ui_; }
  UiFocus& focus() { return *focus_; }

 private:
  Scene& scene_;
  UiSystem ui_;
  std::unique_ptr<UiFocus> focus_;
};

std::unique_ptr<UiModule> InstallUi(Scene& scene);

}  // namespace sv
