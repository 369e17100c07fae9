#include "engine/nav/nav_mesh_surface.h"

#include "engine/core/scene.h"
#include "engine/nav/navigation_world.h"

namespace sv {

void NavMeshSurface::Describe(TypeBuilder<NavMeshSurface>& t) {
  t.Field("agentRadius", &NavMeshSurface::agentRadius);
  t.Field("agentHeight", &NavMeshSurface::agentHeight);
  t.Field("maxSlope", &NavMeshSurface::maxSlope);
  t.Field("stepHeight", &NavMeshSurface::stepHeight);
  t.Field("cellSize", &NavMeshSurface::cellSize);
  t.Field("cellHeight", &NavMeshSurface::cellHeight);
  t.Field("tileSize", &NavMeshSurface::tileSize);
  t.Field("layerMask", &NavMeshSurface::layerMask);
  t.Field("snapToGround", &NavMeshSurface::snapToGround);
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
