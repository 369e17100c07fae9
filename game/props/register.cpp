#include "game/props/register.h"

#include "game/props/area_bounds.h"
#include "game/props/ground_snap.h"
#include "game/props/savanna_terrain.h"

namespace game {

void RegisterPropsTypes() {
  sv::RegisterType<SavannaTerrain>();
  sv::RegisterType<AreaBounds>();
  sv::RegisterType<GroundSnap>();
}

}  // namespace game
