#include "engine/render/mesh_renderer.h"

namespace sv {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
  t.Inherit<Renderable>()
      .Field("shape", &MeshRenderer::shape)
      .Field("size", &MeshRenderer::size)
      .Field("faceted", &MeshRenderer::faceted);
}

}  // namespace sv
