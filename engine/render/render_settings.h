#pragma once
// Sky, ambient light and fog of a scene: warm savanna defaults.
#include "engine/core/component.h"

namespace sv {

class RenderSettings : public Component {
  SV_COMPONENT(RenderSettings)
 public:
  Vec3 skyTop{0.33f, 0.62f, 0.93f};
  Vec3 skyHorizon{0.98f, 0.86f, 0.66f};
  Vec3 ambientSky{0.4f, 0.44f, 0.54f};
  Vec3 ambientGround{0.36f, 0.3f, 0.22f};
  bool fog = true;
  // Fog colour; black follows the sky's horizon.
  Vec3 fogColor{0.f};
  float fogStart = 45.f;
  float fogEnd = 140.f;
  float shadowDistance = 45.f;  // how far from the camera shadows reach
};

}  // namespace sv
