#include "engine/ui/ui_focus.h"

#include <cmath>
#include <limits>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_system.h"

namespace sv {

// After the UI has routed this frame's presses.
constexpr int kFocusPriority = -850;

UiFocus::UiFocus(Scene& scene, UiSystem& ui, Input* input) : scene_(scene), ui_(ui), input_(input) {
  priority = kFocusPriority;
  scene_.Provide<UiFocus>(this);
  scene_.AddSystem(this);
}

UiFocus::~UiFocus() {
  if (input_) input_->SetCursorSuppressed(false);
  scene_.RemoveSystem(this);
  if (scene_.Get<UiFocus>() == this) scene_.Provide<UiFocus>(nullptr);
}

Button* UiFocus::focused() const {
  Button* b = focused_.get();
  return b && b->IsInteractable() ? b : nullptr;
}

void UiFocus::Clear() {
  focused_ = Ref<Button>();
  if (input_) input_->SetCursorSuppressed(false);
}

void UiFocus::Focus(Button* button) {
  focused_ = button ? Ref<Button>(*button) : Ref<Button>();
  for (const UiSystem::ButtonSpot& s : ui_.ReachableButtons()) {
    if (s.button == button) rect_ = s.rect;
  }
  if (input_) input_->SetCursorSuppressed(button != nullptr);
}

void UiFocus::Move(Vec2 direction) {
  std::vector<UiSystem::ButtonSpot> spots = ui_.ReachableButtons();
  if (spots.empty()) {
    Clear();
    return;
  }
  Button* current = focused();
  const UiSystem::ButtonSpot* from = nullptr;
  for (const auto& s : spots) {
    if (s.button == current) from = &s;
  }
  const UiSystem::ButtonSpot* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  if (!from) {
    // Start where the eye is: the middle of the screen, where panels open.
    Vec2 middle = ScreenSizeOf(&scene_) * 0.5f;
    for (const auto& s : spots) {
      float score = glm::length(s.rect.center() - middle);
      if (score < bestScore) {
        bestScore = score;
        best = &s;
      }
    }
  } else {
    Vec2 dir = glm::normalize(direction);
    Vec2 c = from->rect.center();
    for (const auto& s : spots) {
      if (&s == from) continue;
      Vec2 d = s.rect.center() - c;
      float along = glm::dot(d, dir);
      if (along <= 1.f) continue;
      // Straight ahead wins over nearer buttons off to the side.
      float side = std::fabs(d.x * dir.y - d.y * dir.x);
      float score = along + 2.f * side;
      if (score < bestScore) {
        bestScore = score;
        best = &s;
      }
    }
    if (!best) best = from;  // nothing further that way: stay
  }
  Focus(best->button);
}

bool UiFocus::Activate() {
  Button* b = focused();
  if (!b) return false;
  b->Click();
  return true;
}

void UiFocus::SampleInput(Scene&) {
  if (!input_) return;
  // The cursor or a press anywhere takes over from the D-pad.
  bool pressed = false;
  for (const Pointer& p : input_->pointers()) pressed = pressed || p.phase == TouchPhase::Began;
  if (focused_.get() && (input_->cursorVisible() || pressed || !focused())) Clear();
  struct Way {
    KeyCode key;
    Vec2 dir;
  };
  static constexpr Way kWays[] = {{KeyCode::PadUp, {0.f, 1.f}},
                                  {KeyCode::PadDown, {0.f, -1.f}},
                                  {KeyCode::PadLeft, {-1.f, 0.f}},
                                  {KeyCode::PadRight, {1.f, 0.f}}};
  for (const Way& w : kWays) {
    if (input_->GetKeyDown(w.key)) Move(w.dir);
  }
  if (Button* b = focused()) {
    // Keep the highlight on the button as the layout moves; one a panel
    // now covers can no longer be pressed, so it loses the focus.
    bool reachable = false;
    for (const UiSystem::ButtonSpot& s : ui_.ReachableButtons()) {
      if (s.button != b) continue;
      rect_ = s.rect;
      reachable = true;
    }
    if (!reachable) {
      Clear();
    } else if (input_->GetKeyDown(KeyCode::PadA)) {
      Activate();
    }
  }
}

}  // namespace sv
