#pragma once
// Turns its object steadily about its own z axis.
#include <string>

#include "engine/core/component.h"

namespace game {

class ObjectRotator : public sv::Component {
  SV_COMPONENT(ObjectRotator)

  float speed = 90.f;  // degrees a second

  void Update() override;
  std::string ValidateContent() const override;
};

}  // namespace game
