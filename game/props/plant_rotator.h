#pragma once
// A plant that leans away along the avatar's heading while the avatar pushes
// through it, and swings back to its own rotation once the avatar has left.
#include <string>

#include "engine/core/component.h"
#include "engine/time/sequence.h"

namespace game {

class PlantRotator : public sv::Component {
  SV_COMPONENT(PlantRotator)

  sv::Ref<sv::Object> playerT;
  float secSec = 0.5f;      // length of a bend, seconds
  float bendSpeed = 100.f;  // degrees a second per unit of the avatar's forward vector
  float backSpeed = 3.f;
  sv::Quat firstRot{1.f, 0.f, 0.f, 0.f};
  bool bending = false;
  bool backing = false;

  void Start() override;
  std::string ValidateContent() const override;
  void OnTriggerEnter(sv::Collider& other) override;
  void OnTriggerExit(sv::Collider& other) override;

 private:
  static sv::Sequence BendIE(sv::Ref<PlantRotator> self);
  static sv::Sequence BackIE(sv::Ref<PlantRotator> self);
};

}  // namespace game
