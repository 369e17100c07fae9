/*
 * Registers the render components with the type system in one call. The includes after the first
 * supply the classes named below, so adding a component here takes both its header and a
 * RegisterType line.
 */
#include "engine/render/render_types.h"

#include "engine/render/foliage_scatter.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/water_renderer.h"

namespace sv {

void RegisterRenderTypes() {
  RegisterType<ModelRenderer>();
  RegisterType<MeshRenderer>();
  RegisterType<ParticleSystem>();
  RegisterType<TrailRenderer>();
  RegisterType<Light>();
  RegisterType<RenderSettings>();
  RegisterType<TerrainRenderer>();
  RegisterType<WaterRenderer>();
  RegisterType<FoliageScatter>();
}

}  // namespace sv
