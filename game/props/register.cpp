/*
 * Hands the component types included above to sv::RegisterType, one call for each type. A new
 * component of this group needs both its include and its own line here.
 */
#include "game/props/register.h"

#include "game/props/area_bounds.h"
#include "game/props/bush_ambush.h"
#include "game/props/chipfall_part.h"
#include "game/props/deactivator.h"
#include "game/props/disable_objects.h"
#include "game/props/disabler.h"
#include "game/props/face_with_camera.h"
#include "game/props/ground_snap.h"
#include "game/props/mobile_utile_script.h"
#include "game/props/object_rotator.h"
#include "game/props/objects_on_ground.h"
#include "game/props/plant_rotator.h"
#include "game/props/savanna_terrain.h"

namespace game {

void RegisterPropsTypes() {
  sv::RegisterType<SavannaTerrain>();
  sv::RegisterType<AreaBounds>();
  // The terrain must have its heights before this one samples them. That order comes from t.Order
  // in their Describe methods, -200 against -150.
  sv::RegisterType<GroundSnap>();
  sv::RegisterType<PlantRotator>();
  sv::RegisterType<BushAmbush>();
  sv::RegisterType<ObjectsOnGround>();
  // ObjectsOnGround also adds this type to fragments while the game runs.
  sv::RegisterType<ChipfallPart>();
  sv::RegisterType<FaceWithCamera>();
  sv::RegisterType<Disabler>();
  sv::RegisterType<Deactivator>();
  sv::RegisterType<DisableObjects>();
  sv::RegisterType<ObjectRotator>();
  sv::RegisterType<MobileUtileScript>();
}

}  // namespace game
