/*
 * Turns a press, the controller's stick, the movement keys or a script into one pair of axes, and
 * moves the ring and knob to match. The pointer methods follow one finger and store its result in
 * pointerAxes_; UpdateAxes then picks the source that counts and publishes it in axes_. Shape
 * applies the axis lock, the unit circle and the dead zone to all but scripted input.
 */
#include "engine/ui/joystick.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_system.h"

namespace sv {

void Joystick::Describe(TypeBuilder<Joystick>& t) {
  SV_FIELDS(t, background, handle, handleRange, deadZone, axisOptions, floating, radius);
}

void Joystick::Awake() {
  if (auto* ui = scene().Get<UiSystem>()) ui->AddJoystick(*this);
}

void Joystick::Start() {
  if (RectTransform* bg = background.get()) {
    // Remembers both rest positions, for Rest to put back after a floating ring has moved.
    backgroundRest_ = bg->anchoredPosition;
    wideBackgroundRest_ = bg->wideAnchoredPosition;
    restKnown_ = true;
  }
}

void Joystick::OnDisable() {
  // Drops the press too, so later moves of that finger are ignored until a new press.
  dragging_ = false;
  axes_ = pointerAxes_ = Vec2(0.f);
  source_ = JoystickSource::None;
  Rest();
}

Vec2 Joystick::Shape(Vec2 raw) const {
  if (axisOptions == AxisOptions::Horizontal) raw.y = 0.f;
  if (axisOptions == AxisOptions::Vertical) raw.x = 0.f;
  // Measured after the axis lock: a horizontal stick turns (0.6, 0.8) into (0.6, 0). The dead zone
  // cuts without rescaling, so with 0.05 a push of 0.04 gives zero and 0.06 stays 0.06.
  float m = glm::length(raw);
  if (m > 1.f) raw /= m;
  if (m < deadZone) return Vec2(0.f);
  return raw;
}

float Joystick::RadiusOnScreen() const {
  float r = 0.f;
  if (RectTransform* bg = background.get()) {
    Vec2 size = bg->screenRect().size();
    r = std::min(size.x, size.y) * 0.5f;
  } else {
    UiLayout layout;
    Scene* s = gameObject().scene();
    float scale = ComputeLayout(gameObject(), ScreenSizeOf(s), layout) ? layout.pixelScale : 1.f;
    r = radius * scale;
  }
  // In screen pixels, and kept above zero because PointerMove divides by it.
  return std::max(1e-3f, r * std::max(1e-3f, handleRange));
}

void Joystick::ShowKnob(Vec2 deflection) {
  RectTransform* h = handle.get();
  RectTransform* bg = background.get();
  if (!h) return;
  // In canvas units, unlike RadiusOnScreen: a 300 x 300 ring with handleRange 1 puts the knob at
  // (75, 0) for a deflection of (0.5, 0).
  float r = bg ? std::min(bg->sizeDelta.x, bg->sizeDelta.y) * 0.5f : radius;
  h->anchoredPosition = deflection * r * handleRange;
}

void Joystick::Rest() {
  if (RectTransform* bg = background.get(); bg && floating && restKnown_) {
    bg->anchoredPosition = backgroundRest_;
    bg->wideAnchoredPosition = wideBackgroundRest_;
  }
  if (RectTransform* h = handle.get()) h->anchoredPosition = Vec2(0.f);
}

void Joystick::PointerDown(int id, Vec2 screen) {
  if (dragging_) return;  // one finger steers at a time
  dragging_ = true;
  pointerId_ = id;
  RectTransform* bg = background.get();
  if (bg && floating) {
    // Covers a press that comes before Start has stored the rest position.
    if (!restKnown_) {
      backgroundRest_ = bg->anchoredPosition;
      wideBackgroundRest_ = bg->wideAnchoredPosition;
      restKnown_ = true;
    }
    // The ring and a knob pushed to its edge stay inside the stick's area,
    // so a press near the window's edge never puts them off screen.
    const UiRect area = ScreenRectOf(gameObject());
    // Half the ring plus half the knob: widths of 300 and 120 pixels give a reach of 210.
    float reach = ScreenRectOf(bg->gameObject()).size().x * 0.5f;
    if (RectTransform* h = handle.get()) reach += ScreenRectOf(h->gameObject()).size().x * 0.5f;
    // In a smaller area the clamp's lower bound would pass its upper one, so the press is then
    // used as it is.
    if (area.size().x > 2.f * reach && area.size().y > 2.f * reach) {
      screen = glm::clamp(screen, area.min + Vec2(reach), area.max - Vec2(reach));
    }
    bg->SetScreenPosition(screen);
    origin_ = screen;
  } else if (bg) {
    origin_ = bg->screenPosition();
  } else {
    origin_ = floating ? screen : ScreenRectOf(gameObject()).center();
  }
  // A floating stick starts at zero, as the press is its origin; a fixed one deflects at once
  // towards the finger.
  PointerMove(id, screen);
}

void Joystick::PointerMove(int id, Vec2 screen) {
  if (!dragging_ || id != pointerId_) return;
  Vec2 raw = (screen - origin_) / RadiusOnScreen();
  float m = glm::length(raw);
  Vec2 clamped = m > 1.f ? raw / m : raw;
  pointerAxes_ = Shape(raw);
  // The knob follows the finger inside the dead zone and off a locked axis, while pointerAxes_ has
  // both applied.
  ShowKnob(clamped);
}

void Joystick::PointerUp(int id) {
  if (!dragging_ || id != pointerId_) return;
  dragging_ = false;
  pointerAxes_ = Vec2(0.f);
  Rest();
}

void Joystick::UpdateAxes(const Input* input, const std::optional<Vec2>& scripted) {
  JoystickSource before = source_;
  if (scripted) {
    axes_ = *scripted;  // exactly what the script asked for
    source_ = JoystickSource::Script;
    ShowKnob(axes_);
    return;
  }
  if (dragging_) {
    // The knob needs no update here, since PointerMove has already placed it.
    axes_ = pointerAxes_;
    source_ = JoystickSource::Pointer;
    return;
  }
  Vec2 stick = input ? input->stick() : Vec2(0.f);
  Vec2 keys = input ? input->movementKeys() : Vec2(0.f);
  // A nonzero stick reading wins over the keys, even one that Shape then turns to zero.
  if (stick != Vec2(0.f)) {
    axes_ = Shape(stick);
    source_ = JoystickSource::Stick;
  } else if (keys != Vec2(0.f)) {
    axes_ = Shape(keys);
    source_ = JoystickSource::Keys;
  } else {
    axes_ = Vec2(0.f);
    source_ = JoystickSource::None;
  }
  if (source_ != JoystickSource::None) {
    ShowKnob(axes_);
  } else if (before != JoystickSource::None) {
    // Runs once, on the change to no source, rather than on each idle update.
    Rest();
  }
}

}  // namespace sv
