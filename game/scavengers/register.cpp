#include "game/scavengers/register.h"

#include "game/scavengers/vulture_controller.h"
#include "game/scavengers/vulture_hunting_sensor.h"
#include "game/scavengers/vulture_preview.h"
#include "game/scavengers/vulture_sensor.h"
#include "game/scavengers/vultures_manager.h"

namespace game {

void RegisterScavengerTypes() {
  sv::RegisterType<VultureController>();
  sv::RegisterType<VultureHuntingSensor>();
  sv::RegisterType<VultureSensor>();
  sv::RegisterType<VulturesManager>();
  sv::RegisterType<Vulture>();
}

}  // namespace game
