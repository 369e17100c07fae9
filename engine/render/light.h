#pragma once
// The sun: a directional light shining along the object's forward.
#include "engine/core/component.h"

namespace sv {

class Light : public Component {
  SV_COMPONENT(Light)
 public:
  Vec3 color{1.f, 0.93f, 0.8f};
  float intensity = 0.85f;
  bool shadows = true;
  float shadowStrength = 0.55f;  // 0 no darkening, 1 black shadows
};

}  // namespace sv
