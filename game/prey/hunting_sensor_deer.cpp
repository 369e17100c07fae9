/*
 * Passes an attacker on to the deer herd manager, with this trigger's own object as the alarmed
 * deer; without a herd nothing happens.
 */
#include "game/prey/hunting_sensor_deer.h"

#include "game/prey/deers_manager.h"

namespace game {

void HuntingSensorDeer::Describe(sv::TypeBuilder<HuntingSensorDeer>& t) {
  t.Inherit<HuntingSensor>().Field("deersManager", &HuntingSensorDeer::deersManager);
}

void HuntingSensorDeer::ReportAttacker(sv::Ref<sv::Object> attacker) {
  if (DeersManager* herd = deersManager.get())
    herd->AttackerIsNearForDeers(std::move(attacker), sv::Ref<sv::Object>(&gameObject()));
}

}  // namespace game
