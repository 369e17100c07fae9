#include "engine/render/water_renderer.h"

namespace sv {

void WaterRenderer::Describe(TypeBuilder<WaterRenderer>& t) {
  t.Field("shape", &WaterRenderer::shape)
      .Field("size", &WaterRenderer::size)
      .Field("shallowColor", &WaterRenderer::shallowColor)
      .Field("deepColor", &WaterRenderer::deepColor)
      .Field("waveHeight", &WaterRenderer::waveHeight)
      .Field("waveSpeed", &WaterRenderer::waveSpeed)
      .Field("foam", &WaterRenderer::foam);
}

}  // namespace sv
