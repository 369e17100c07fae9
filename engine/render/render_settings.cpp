#include "engine/render/render_settings.h"

namespace sv {

void RenderSettings::Describe(TypeBuilder<RenderSettings>& t) {
  t.Field("skyTop", &RenderSettings::skyTop)
      .Field("skyHorizon", &RenderSettings::skyHorizon)
      .Field("ambientSky", &RenderSettings::ambientSky)
      .Field("ambientGround", &RenderSettings::ambientGround)
      .Field("fog", &RenderSettings::fog)
      .Field("fogColor", &RenderSettings::fogColor)
      .Field("fogStart", &RenderSettings::fogStart)
      .Field("fogEnd", &RenderSettings::fogEnd)
      .Field("shadowDistance", &RenderSettings::shadowDistance);
}

}  // namespace sv
