/*
 * Hands an attacker that sets off the trigger to the buffalo herd manager, along with this
 * trigger's own game object; with no herd assigned, the alarm is dropped.
 */
#include "game/prey/hunting_sensor_buffalo.h"

#include "game/prey/buffalos_manager.h"

namespace game {

void HuntingSensorBuffalo::Describe(sv::TypeBuilder<HuntingSensorBuffalo>& t) {
  t.Inherit<HuntingSensor>().Field("buffalosManager", &HuntingSensorBuffalo::buffalosManager);
}

void HuntingSensorBuffalo::ReportAttacker(sv::Ref<sv::Object> attacker) {
  if (BuffalosManager* herd = buffalosManager.get())
    herd->AttackerIsNearForBuffalos(std::move(attacker), sv::Ref<sv::Object>(&gameObject()));
}

}  // namespace game
