#pragma once
// A flat picture in the world that always shows the camera the same face.
#include "engine/core/component.h"

namespace game {

class FaceWithCamera : public sv::Component {
  SV_COMPONENT(FaceWithCamera)

  sv::Ref<sv::Object> cam;  // the main camera, taken at creation

  void Awake() override;
  void LateUpdate() override;
};

}  // namespace game
