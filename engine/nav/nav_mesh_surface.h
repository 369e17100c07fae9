#pragma once
// The settings of a scene's navigation mesh, set on a scene object. The mesh
// is built from the scene's static colliders (no rigid body, not triggers,
// on `layerMask`) when the navigation first runs, or loaded from the cache.
#include "engine/core/component.h"

namespace sv {

class NavigationWorld;

class NavMeshSurface : public Component {
  SV_COMPONENT(NavMeshSurface)

 public:
  float agentRadius = 0.5f;
  float agentHeight = 2.f;
  float maxSlope = 45.f;     // degrees; steeper ground is not walkable
  float stepHeight = 0.4f;   // ledges an agent steps up or down
  float cellSize = 0.3f;     // horizontal resolution of the build
  float cellHeight = 0.2f;   // vertical resolution of the build
  int tileSize = 64;         // cells along a tile's side
  int layerMask = -1;        // layers whose static colliders make the ground
  bool snapToGround = true;  // agents stand on the physics ground, not the mesh's estimate

  void OnEnable() override;
  void OnDisable() override;
  // Rebuilds (or reloads) the mesh before the next navigation step.
  void BuildNavMesh();
};

}  // namespace sv
