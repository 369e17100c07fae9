#pragma once
// The on-screen joystick. A press anywhere in its area (its own rectangle)
// takes it: the background jumps to the press (when floating) and the knob
// follows the finger. Axes are in [-1, 1], inside the unit circle, zero
// within the dead zone. It also follows WASD/arrows and the game controller's
// left stick, and scripted input overrides all of these. Read by the game in
// FixedUpdate; updated in step 1.
#include <optional>

#include "engine/core/component.h"
#include "engine/ui/named_enum.h"

namespace sv {

class Input;
class RectTransform;

enum class AxisOptions { Both, Horizontal, Vertical };
SV_NAMED_ENUM(AxisOptions, "Both", "Horizontal", "Vertical")

enum class JoystickSource { None, Pointer, Stick, Keys, Script };

class Joystick : public Component {
  SV_COMPONENT(Joystick)

 public:
  Ref<RectTransform> background;  // the ring; its radius sets the full deflection
  Ref<RectTransform> handle;      // the knob, a child anchored at the ring's centre
  float handleRange = 1.f;        // full deflection at this many ring radii
  float deadZone = 0.05f;
  AxisOptions axisOptions = AxisOptions::Both;
  bool floating = true;
  float radius = 150.f;  // canvas units, when there is no background

  float Horizontal() const { return axes_.x; }
  float Vertical() const { return axes_.y; }
  Vec2 Direction() const { return axes_; }
  // A press that began in its area is down, or a key, the stick or the
  // script pushes it.
  bool IsHeld() const { return source_ != JoystickSource::None; }
  JoystickSource source() const { return source_; }
  int pointerId() const { return pointerId_; }

  void Awake() override;
  void Start() override;
  void OnDisable() override;

 private:
  friend class UiSystem;
  void PointerDown(int id, Vec2 screen);
  void PointerMove(int id, Vec2 screen);
  void PointerUp(int id);
  // Step 1: every source, in priority order.
  void UpdateAxes(const Input* input, const std::optional<Vec2>& scripted);
  Vec2 Shape(Vec2 raw) const;
  float RadiusOnScreen() const;
  void ShowKnob(Vec2 deflection);
  void Rest();

  Vec2 axes_{0.f};
  Vec2 pointerAxes_{0.f};
  JoystickSource source_ = JoystickSource::None;
  int pointerId_ = 0;
  bool dragging_ = false;
  Vec2 origin_{0.f};
  Vec2 backgroundRest_{0.f};
  Vec2 wideBackgroundRest_{0.f};  // the rest in a window wider than tall
  bool restKnown_ = false;
};

}  // namespace sv
