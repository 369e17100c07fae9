#include "game/props/ground_snap.h"

#include "engine/core/scene.h"
#include "engine/physics/terrain_collider.h"

namespace game {

void GroundSnap::Describe(sv::TypeBuilder<GroundSnap>& t) {
  t.Order(-150);  // after the terrain has its heights, before anyone reads positions
  SV_FIELDS(t, sink);
}

void GroundSnap::Awake() {
  auto* terrain = scene().FindObjectOfType<sv::TerrainCollider>();
  if (!terrain || !terrain->valid()) return;
  sv::Vec3 p = transform().position();
  p.y = terrain->SampleHeight(p.x, p.z) - sink;
  transform().SetPosition(p);
}

}  // namespace game
