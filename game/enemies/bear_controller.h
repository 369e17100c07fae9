#pragma once
// A bear driven straight from the on-screen joystick: its rigid body moves
// along the stick's direction at `bearSpeed` and faces the way it goes.
#include "engine/core/component.h"

namespace sv {
class Joystick;
class Rigidbody;
}  // namespace sv

namespace game {

class BearController : public sv::Component {
  SV_COMPONENT(BearController)

  sv::Ref<sv::Joystick> joystick;
  sv::Ref<sv::Rigidbody> bearRigidbody;
  float bearSpeed = 4.f;

  void Update() override;
};

}  // namespace game
