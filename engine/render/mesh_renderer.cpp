/*
 * Registers the primitive's three settings on top of what Renderable describes.
 */
#include "engine/render/mesh_renderer.h"

namespace sv {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
  t.Inherit<Renderable>();
  SV_FIELDS(t, shape, size, faceted);
}

}  // namespace sv
