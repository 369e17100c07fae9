/*
 * Reports an attacker to the zebra herd manager, giving this trigger's own object as the alarmed
 * zebra; an unassigned herd makes it do nothing.
 */
#include "game/prey/hunting_sensor_zebra.h"

#include "game/prey/zebras_manager.h"

namespace game {

void HuntingSensorZebra::Describe(sv::TypeBuilder<HuntingSensorZebra>& t) {
  t.Inherit<HuntingSensor>().Field("zebrasManager", &HuntingSensorZebra::zebrasManager);
}

void HuntingSensorZebra::ReportAttacker(sv::Ref<sv::Object> attacker) {
  if (ZebrasManager* herd = zebrasManager.get())
    herd->AttackerIsNearForZebras(std::move(attacker), sv::Ref<sv::Object>(&gameObject()));
}

}  // namespace game
