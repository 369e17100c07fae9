/*
 * Passes scripted keys and one touch into Input, keeps the joystick for others to read, and hands
 * clicks to a handler. Setting a key by name and clicking return an error text, empty on success.
 */
#include "engine/input/scripted_input.h"

#include "engine/core/reflection.h"
#include "engine/input/input.h"

namespace sv {

std::string ScriptedInput::SetKey(std::string_view name, bool down) {
  auto k = KeyFromName(name);
  if (!k) return "unknown key \"" + std::string(name) + "\"";
  SetKey(*k, down);
  return {};
}

void ScriptedInput::SetKey(KeyCode key, bool down) {
  input_.SetKeySource(Input::kScript, key, down);
}

void ScriptedInput::SetJoystick(std::optional<Vec2> axes) {
  if (axes) {
    // Clamps each axis first, then shortens to the unit circle: (3, 1) becomes (1, 1), then about
    // (0.71, 0.71).
    Vec2 v = glm::clamp(*axes, Vec2(-1.f), Vec2(1.f));
    float m = glm::length(v);
    if (m > 1.f) v /= m;
    axes = v;
  }
  joystick_ = axes;
}

void ScriptedInput::SetTouch(std::optional<Vec2> screenPosition) {
  if (screenPosition) {
    if (touchDown_) {
      input_.PointerMove(kScriptPointerId, *screenPosition);
    } else {
      input_.PointerDown(kScriptPointerId, *screenPosition, true);
    }
    touchDown_ = true;
  } else if (touchDown_) {
    // A lift carries no position, so the touch ends where its live record last stood.
    for (const auto& r : input_.live_) {
      if (r.id == kScriptPointerId) input_.PointerUp(kScriptPointerId, r.position);
    }
    touchDown_ = false;
  }
}

std::string ScriptedInput::Click(Object& target) {
  if (!clickHandler_) return PathOf(&target) + ": there is no UI to click on";
  std::string error = clickHandler_(target);
  // The listener hears only clicks that succeeded, so a refused one is not recorded.
  if (error.empty() && clickListener_) clickListener_(target);
  return error;
}

void ScriptedInput::Reset() {
  for (int i = 0; i < kKeyCount; ++i) SetKey(static_cast<KeyCode>(i), false);
  joystick_.reset();
  SetTouch(std::nullopt);
}

}  // namespace sv
