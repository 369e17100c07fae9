/*
 * Lists the component's sky, light, fog and shadow fields for the type system.
 */
#include "engine/render/render_settings.h"

namespace sv {

void RenderSettings::Describe(TypeBuilder<RenderSettings>& t) {
  SV_FIELDS(t, skyTop, skyHorizon, ambientSky, ambientGround, fog, fogColor, fogStart, fogEnd,
            shadowDistance);
}

}  // namespace sv
