#pragma once
// Playing with the controller's D-pad: one button at a time has the focus,
// the D-pad moves it to the nearest reachable button in that direction and
// A clicks it. Every button a press could click can be reached this way,
// the game's pay buttons and panels as well as the pause menu. Moving the
// right stick (the cursor) or a press anywhere drops the focus.
#include "engine/core/scene.h"
#include "engine/ui/ui_rect.h"

namespace sv {

class Button;
class Input;
class UiSystem;

class UiFocus : public System {
 public:
  UiFocus(Scene& scene, UiSystem& ui, Input* input);
  ~UiFocus() override;
  UiFocus(const UiFocus&) = delete;
  UiFocus& operator=(const UiFocus&) = delete;

  // The focused button while it can still be clicked, else null.
  Button* focused() const;
  // Its rectangle on screen (window pixels, origin bottom left).
  UiRect focusedRect() const { return rect_; }
  // Moves the focus towards `direction` (x right, y up); with nothing
  // focused, takes the reachable button nearest the middle of the screen.
  void Move(Vec2 direction);
  void Focus(Button* button);
  // Clicks the focused button; false when there is none.
  bool Activate();
  void Clear();

  void SampleInput(Scene& scene) override;
  void OnSceneUnloaded(Scene&) override { Clear(); }

 private:
  Scene& scene_;
  UiSystem& ui_;
  Input* input_;
  Ref<Button> focused_;
  UiRect rect_;
};

}  // namespace sv
