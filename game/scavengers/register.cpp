/*
 * Registers the scavenger components under the names they are known by. A class with a form for
 * both worlds is registered twice, with a Twin that says which world the name belongs to; its
 * Describe takes that Twin and chooses field names by it. Classes with a single form take the
 * plain call.
 */
#include "game/scavengers/register.h"

#include "game/scavengers/bullet_controller.h"
#include "game/scavengers/bullet_destroyer.h"
#include "game/scavengers/bullet_taker.h"
#include "game/scavengers/hunterman.h"
#include "game/scavengers/hunterman_edge_arrow.h"
#include "game/scavengers/hunterman_shooting_sensor.h"
#include "game/scavengers/tribe_controller.h"
#include "game/scavengers/tribe_manager.h"
#include "game/scavengers/tribe_ragdoll.h"
#include "game/scavengers/tribe_sensor.h"
#include "game/scavengers/vulture_controller.h"
#include "game/scavengers/vulture_hunting_sensor.h"
#include "game/scavengers/vulture_preview.h"
#include "game/scavengers/vulture_sensor.h"
#include "game/scavengers/vultures_manager.h"

namespace game {

void RegisterScavengersTypes() {
  sv::RegisterTypeAs<TribeController>("TribeController", Twin{World::Lion});
  sv::RegisterTypeAs<TribeController>("TribeControllerCroc", Twin{World::Croc});
  sv::RegisterTypeAs<TribeSensor>("TribeSensor", Twin{World::Lion});
  sv::RegisterTypeAs<TribeSensor>("TribeSensorCroc", Twin{World::Croc});
  // One limp body for both humans, each under its own name.
  sv::RegisterTypeAs<TribeRagdoll>("TribeRagdoll", RagdollNames{"TribeRagdollToDisappear"});
  // The class is the same as in the line above; only the type name and the string in RagdollNames
  // differ.
  sv::RegisterTypeAs<TribeRagdoll>("HuntermanRagdoll", RagdollNames{"RagdollToDisappear"});
  sv::RegisterType<TribesManager>();
  // The world matters beyond names here: the lion world's hunterman aims 0.05 above the player's
  // position, the crocodile world's straight at it.
  sv::RegisterTypeAs<Hunterman>("Hunterman", Twin{World::Lion});
  sv::RegisterTypeAs<Hunterman>("HuntermanCroc", Twin{World::Croc});
  sv::RegisterType<HuntermanEdgeArrow>();
  sv::RegisterTypeAs<HuntermanShootingSensor>("HuntermanShootingSensor", Twin{World::Lion});
  sv::RegisterTypeAs<HuntermanShootingSensor>("HuntermanShootingSensorCroc", Twin{World::Croc});
  // Its Describe takes no Twin, so one bullet type serves the huntermen of both worlds.
  sv::RegisterType<BulletController>();
  sv::RegisterTypeAs<BulletTaker>("BulletTaker", Twin{World::Lion});
  sv::RegisterTypeAs<BulletTaker>("BulletTakerCroc", Twin{World::Croc});
  sv::RegisterType<BulletDestroyer>();
  sv::RegisterType<VultureController>();
  sv::RegisterType<VultureHuntingSensor>();
  sv::RegisterTypeAs<VultureSensor>("VultureSensor", Twin{World::Lion});
  sv::RegisterTypeAs<VultureSensor>("VultureSensorCroc", Twin{World::Croc});
  sv::RegisterType<VulturesManager>();
  sv::RegisterType<Vulture>();
}

}  // namespace game
