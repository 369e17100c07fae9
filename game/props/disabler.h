#pragma once
// Switches a group of scenery off while the camera is far from it along the
// x axis, and on again when it comes near.
#include <string>

#include "engine/core/component.h"

namespace game {

class Disabler : public sv::Component {
  SV_COMPONENT(Disabler)

  float dis = 60.f;  // how near, in x, the camera must be
  float disToCam = 0.f;
  sv::Ref<sv::Object> cameraT;    // the main camera, taken at start
  sv::Ref<sv::Object> mainGroup;  // the first child, taken at start

  void Start() override;
  std::string ValidateContent() const override;
  void Update() override;
};

}  // namespace game
