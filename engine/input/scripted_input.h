#pragma once
// Scripted input: what the automation and tests press instead of a player.
// Scripted keys add to the real ones; a scripted joystick replaces every other
// source of the on-screen joystick until it is released with nullopt.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/key_code.h"
#include "engine/math/math.h"

namespace sv {

class Input;
class Object;

class ScriptedInput {
 public:
  explicit ScriptedInput(Input& input) : input_(input) {}

  // Holds or releases a key or mouse button by name ("LeftControl", "W",
  // "Mouse1"). Returns an error text for an unknown name, else "".
  std::string SetKey(std::string_view name, bool down);
  void SetKey(KeyCode key, bool down);

  // Axes of the on-screen joystick (each in [-1, 1], clamped to the unit
  // circle); nullopt releases it.
  void SetJoystick(std::optional<Vec2> axes);
  const std::optional<Vec2>& joystick() const { return joystick_; }

  // One scripted finger at a screen position (pixels, origin bottom left);
  // nullopt lifts it. It goes through the UI like a real touch.
  void SetTouch(std::optional<Vec2> screenPosition);

  // Presses a button object at once, as a tap on it would. Returns an error
  // text ("/Canvas/BreedButton is inactive", "... is not interactable", "...
  // has no Button") and does nothing then; "" on success.
  std::string Click(Object& target);
  // Installed by the UI; without it every click is refused.
  void SetClickHandler(std::function<std::string(Object&)> handler) {
    clickHandler_ = std::move(handler);
  }

  // Told of every click that went through (a recording keeps them).
  void SetClickListener(std::function<void(Object&)> listener) {
    clickListener_ = std::move(listener);
  }

  // Releases every scripted key, the joystick and the touch.
  void Reset();

 private:
  Input& input_;
  std::optional<Vec2> joystick_;
  bool touchDown_ = false;
  std::function<std::string(Object&)> clickHandler_;
  std::function<void(Object&)> clickListener_;
};

}  // namespace sv
