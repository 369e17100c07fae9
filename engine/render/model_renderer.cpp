#include "engine/render/model_renderer.h"

namespace sv {

void ModelRenderer::Describe(TypeBuilder<ModelRenderer>& t) {
  t.Inherit<Renderable>()
      .Field("model", &ModelRenderer::model)
      .Field("scale", &ModelRenderer::scale)
      .Field("clip", &ModelRenderer::clip)
      .Field("clipSpeed", &ModelRenderer::clipSpeed)
      .Field("phase", &ModelRenderer::phase)
      .Op("SetModel", &ModelRenderer::SetModel)
      .Op("SetClip", &ModelRenderer::SetClip);
}

}  // namespace sv
