/*
 * Registers the UI component types and ties a UiSystem and a UiFocus to a scene for the module's
 * lifetime. The constructor provides and adds them, and the destructor undoes those steps in
 * reverse order.
 */
#include "engine/ui/ui_module.h"

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/text_echo.h"
#include "engine/ui/ui_clip.h"

namespace sv {

void RegisterUiTypes() {
  RegisterType<Canvas>();
  RegisterType<RectTransform>();
  RegisterType<Image>();
  RegisterType<Text>();
  RegisterType<Button>();
  RegisterType<Joystick>();
  RegisterType<UiClip>();
  RegisterType<TextEcho>();
  RegisterType<Camera>();
}

// Right after input is sampled, before anything else of step 1.
constexpr int kUiPriority = -900;

UiModule::UiModule(Scene& scene) : scene_(scene), ui_(scene, scene.Get<Input>()) {
  ui_.priority = kUiPriority;
  scene_.Provide<UiSystem>(&ui_);
  scene_.AddSystem(&ui_);
  if (auto* s = scene_.Get<ScriptedInput>()) {
    UiSystem* ui = &ui_;
    // The handler holds a bare pointer to ui_, so the destructor must clear it.
    s->SetClickHandler([ui](Object& o) { return ui->Click(o); });
  }
  focus_ = std::make_unique<UiFocus>(scene_, ui_, scene_.Get<Input>());
}

UiModule::~UiModule() {
  // Goes first because the focus keeps a reference to ui_.
  focus_.reset();
  if (auto* s = scene_.Get<ScriptedInput>()) s->SetClickHandler(nullptr);
  scene_.RemoveSystem(&ui_);
  // Withdraws the service only if another UiSystem has not replaced it.
  if (scene_.Get<UiSystem>() == &ui_) scene_.Provide<UiSystem>(nullptr);
}

std::unique_ptr<UiModule> InstallUi(Scene& scene) { return std::make_unique<UiModule>(scene); }

}  // namespace sv
