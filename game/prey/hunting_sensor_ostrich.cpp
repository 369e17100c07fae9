/*
 * Forwards an attacker to the ostrich herd manager and names this trigger's own object as the
 * ostrich that noticed it; an empty herd reference ends the report.
 */
#include "game/prey/hunting_sensor_ostrich.h"

#include "game/prey/ostriches_manager.h"

namespace game {

void HuntingSensorOstrich::Describe(sv::TypeBuilder<HuntingSensorOstrich>& t) {
  t.Inherit<HuntingSensor>().Field("ostrichesManager", &HuntingSensorOstrich::ostrichesManager);
}

void HuntingSensorOstrich::ReportAttacker(sv::Ref<sv::Object> attacker) {
  if (OstrichesManager* herd = ostrichesManager.get())
    herd->AttackerIsNearForOstrich(std::move(attacker), sv::Ref<sv::Object>(&gameObject()));
}

}  // namespace game
