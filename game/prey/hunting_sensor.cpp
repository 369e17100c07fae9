#include "game/prey/hunting_sensor.h"

#include "engine/physics/collider.h"

namespace game {

void HuntingSensor::Describe(sv::TypeBuilder<HuntingSensor>& t) {
  t.Field("attackerTag", &HuntingSensor::attackerTag);
}

void HuntingSensor::OnTriggerEnter(sv::Collider& other) {
  if (other.gameObject().tag.find(attackerTag) == std::string::npos) return;
  ReportAttacker(sv::Ref<sv::Object>(&other.gameObject()));
}

}  // namespace game
