#pragma once
// A pressable element: a press that starts and ends on it clicks it, which
// calls the operations bound in `onClick` (and any listeners added in code).
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/op_binding.h"

namespace sv {

class Button : public Component {
  SV_COMPONENT(Button)

 public:
  bool interactable = true;
  OpBindingList onClick;
  // Tints of the element's image, for the renderer.
  Vec4 normalColor{1.f};
  Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.f};
  Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Active, enabled and interactable: a press would click it.
  bool IsInteractable() const;
  bool pressed() const { return pressed_; }
  Vec4 tint() const;

  // Runs the bindings and listeners (no checks: callers decide).
  void Click();
  void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }

  void OnDisable() override { pressed_ = false; }
  std::string ValidateContent() const override;

 private:
  friend class UiSystem;
  bool pressed_ = false;
  std::vector<std::function<void()>> listeners_;
};

}  // namespace sv
