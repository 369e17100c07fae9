/*
 * Finds the first component that also derives from DamageReceiver, testing each with a
 * dynamic_cast.
 */
#include "game/core/damage_receiver.h"

#include "engine/core/component.h"

namespace game {

DamageReceiver* FindDamageReceiver(const sv::Object& target) {
  for (const auto& c : target.components()) {
    if (auto* r = dynamic_cast<DamageReceiver*>(c.get())) return r;
  }
  return nullptr;
}

}  // namespace game
