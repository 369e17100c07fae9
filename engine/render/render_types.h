#pragma once
// The render library's component types, for the content loader.

namespace sv {

// ModelRenderer, MeshRenderer, ParticleSystem, TrailRenderer, Light,
// RenderSettings, TerrainRenderer, WaterRenderer, FoliageScatter.
void RegisterRenderTypes();

}  // namespace sv
