#include "game/scavengers/register.h"

#include "game/scavengers/bullet_controller.h"
#include "game/scavengers/bullet_destroyer.h"
#include "game/scavengers/bullet_taker.h"
#include "game/scavengers/hunterman.h"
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
  sv::RegisterType<TribeController>();
  sv::RegisterType<TribeSensor>();
  // One limp body for both humans, each under its own name.
  sv::RegisterTypeAs<TribeRagdoll>("TribeRagdoll", RagdollNames{"TribeRagdollToDisappear"});
  sv::RegisterTypeAs<TribeRagdoll>("HuntermanRagdoll", RagdollNames{"RagdollToDisappear"});
  sv::RegisterType<TribesManager>();
  sv::RegisterType<Hunterman>();
  sv::RegisterType<HuntermanShootingSensor>();
  sv::RegisterType<BulletController>();
  sv::RegisterType<BulletTaker>();
  sv::RegisterType<BulletDestroyer>();
  sv::RegisterType<VultureController>();
  sv::RegisterType<VultureHuntingSensor>();
  sv::RegisterType<VultureSensor>();
  sv::RegisterType<VulturesManager>();
  sv::RegisterType<Vulture>();
}

}  // namespace game
