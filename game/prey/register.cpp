#include "game/prey/register.h"

#include "game/prey/buffalos_manager.h"
#include "game/prey/deers_manager.h"
#include "game/prey/hunting_sensor_buffalo.h"
#include "game/prey/hunting_sensor_deer.h"
#include "game/prey/hunting_sensor_ostrich.h"
#include "game/prey/hunting_sensor_zebra.h"
#include "game/prey/ostriches_manager.h"
#include "game/prey/prey_controller.h"
#include "game/prey/prey_dangers_manager.h"
#include "game/prey/prey_sensor.h"
#include "game/prey/ragdoll_maker.h"
#include "game/prey/zebras_manager.h"

namespace game {

void RegisterPreyTypes() {
  sv::RegisterType<PreyController>();
  sv::RegisterType<PreySensor>();
  sv::RegisterType<RagdollMaker>();
  sv::RegisterType<HuntingSensorZebra>();
  sv::RegisterType<HuntingSensorOstrich>();
  sv::RegisterType<HuntingSensorBuffalo>();
  sv::RegisterType<HuntingSensorDeer>();
  sv::RegisterType<ZebrasManager>();
  sv::RegisterType<OstrichesManager>();
  sv::RegisterType<BuffalosManager>();
  sv::RegisterType<DeersManager>();
  sv::RegisterType<PreyDangersManager>();
}

}  // namespace game
