#include "game/prey/register.h"

#include "game/prey/prey_controller.h"
#include "game/prey/prey_sensor.h"
#include "game/prey/ragdoll_maker.h"

namespace game {

void RegisterPreyTypes() {
  sv::RegisterType<PreyController>();
  sv::RegisterType<PreySensor>();
  sv::RegisterType<RagdollMaker>();
}

}  // namespace game
