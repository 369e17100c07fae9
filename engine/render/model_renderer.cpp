/*
 * Registers the model renderer's fields and setters by name, on top of Renderable's.
 */
#include "engine/render/model_renderer.h"

namespace sv {

void ModelRenderer::Describe(TypeBuilder<ModelRenderer>& t) {
  t.Inherit<Renderable>();
  SV_FIELDS(t, model, scale, clip, clipSpeed, phase, minScreenSize);
  SV_OPS(t, SetModel, SetClip);
}

}  // namespace sv
