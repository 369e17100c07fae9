#pragma once
// The faceted ground mesh of a height grid, coloured by height and slope,
// and the water surface meshes.
#include "engine/render/height_grid.h"
#include "engine/render/mesh_data.h"
#include "engine/render/terrain_renderer.h"

namespace sv {

// Faces carry their colour and normal on their last vertex (drawn with flat
// shading, the last vertex rules).
MeshData BuildTerrainMesh(const HeightGrid& grid, const TerrainRenderer::Look& look);
// Unit disc (radius 0.5) or square (side 1) in x/z; each vertex's bone slot
// holds how far out it is (0 centre, 1 rim), for waves and foam.
MeshData BuildWaterMesh(bool disc);

}  // namespace sv
