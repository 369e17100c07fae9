/*
 * Copies the joystick to the body's velocity each frame and turns the body to match.
 */
#include "game/enemies/bear_controller.h"

#include "engine/physics/rigidbody.h"
#include "engine/ui/joystick.h"

namespace game {

void BearController::Describe(sv::TypeBuilder<BearController>& t) {
  SV_FIELDS(t, joystick, bearRigidbody, bearSpeed);
}

void BearController::Update() {
  const sv::Joystick* stick = joystick.get();
  sv::Rigidbody* body = bearRigidbody.get();
  if (!stick || !body) return;
  const float h = stick->Horizontal(), v = stick->Vertical();
  const sv::Vec3 velocity(h * bearSpeed, 0.f, v * bearSpeed);
  body->SetVelocity(velocity);
  // A zero velocity has no direction to look in, so a released stick keeps the last facing.
  if ((h != 0.f || v != 0.f) && bearSpeed != 0.f) {
    body->transform().SetRotation(sv::LookRotation(velocity));
  }
}

}  // namespace game
