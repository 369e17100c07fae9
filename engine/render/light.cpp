#include "engine/render/light.h"

namespace sv {

void Light::Describe(TypeBuilder<Light>& t) {
  t.Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength);
}

}  // namespace sv
