/*
 * Lists the light's colour, intensity and shadow settings for its type description.
 */
#include "engine/render/light.h"

namespace sv {

void Light::Describe(TypeBuilder<Light>& t) {
  SV_FIELDS(t, color, intensity, shadows, shadowStrength);
}

}  // namespace sv
