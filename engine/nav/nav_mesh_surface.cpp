/*
 * Connects the settings component to the scene's navigation service, if there is one. Enabling
 * hands the surface over and disabling takes it back; both, like a rebuild request, only mark the
 * mesh for building at its next use.
 */
#include "engine/nav/nav_mesh_surface.h"

#include "engine/core/scene.h"
#include "engine/nav/navigation_world.h"

namespace sv {

void NavMeshSurface::Describe(TypeBuilder<NavMeshSurface>& t) {
  SV_FIELDS(t, agentRadius, agentHeight, maxSlope, stepHeight, cellSize, cellHeight, tileSize,
            layerMask, snapToGround);
  t.Op("BuildNavMesh", &NavMeshSurface::BuildNavMesh);
}

void NavMeshSurface::OnEnable() {
  if (auto* w = scene().Get<NavigationWorld>()) w->SetSurface(this);
}

void NavMeshSurface::OnDisable() {
  if (auto* w = scene().Get<NavigationWorld>()) w->SetSurface(nullptr);
}

void NavMeshSurface::BuildNavMesh() {
  if (auto* w = scene().Get<NavigationWorld>()) w->Invalidate();
}

}  // namespace sv
