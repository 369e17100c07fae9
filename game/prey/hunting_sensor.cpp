/*
 * Reports an entering attacker to the herd, using the alarm operation of its herd kind or the
 * plain Alarm when the kind names none.
 */
#include "game/prey/hunting_sensor.h"

#include "engine/physics/collider.h"
#include "game/prey/herd_manager.h"

namespace game {

void HuntingSensor::Describe(sv::TypeBuilder<HuntingSensor>& t, const HerdKind& k) {
  t.Field(k.sensorHerdField, &HuntingSensor::herd);
  SV_FIELDS(t, attackerTag);
}

void HuntingSensor::OnTriggerEnter(sv::Collider& other) {
  // The tag only has to contain attackerTag: "Attacker" would also match "PlayerAttacker".
  if (other.gameObject().tag.find(attackerTag) == std::string::npos) return;
  // The trigger's own object stands for the alarmed animal.
  HerdManager* h = herd.get();
  if (!h) return;
  const HerdKind* kind = NameSettings<HerdKind>();
  auto alarm = kind && kind->alarm ? kind->alarm : &HerdManager::Alarm;
  (h->*alarm)(sv::Ref<sv::Object>(&other.gameObject()), sv::Ref<sv::Object>(&gameObject()));
}

}  // namespace game
