/*
 * Registers the water surface's editable fields with the engine's type description.
 */
#include "engine/render/water_renderer.h"

namespace sv {

void WaterRenderer::Describe(TypeBuilder<WaterRenderer>& t) {
  SV_FIELDS(t, shape, size, shallowColor, deepColor, waveHeight, waveSpeed, foam);
}

}  // namespace sv
