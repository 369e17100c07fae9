#pragma once
// What a threat's sensor offers to the lion's blows: predators and tribesmen
// take a strike's damage, vultures a bite's. A component that takes blows
// derives from this beside sv::Component; the lion finds it on the object it
// hit. Operations reached by name carry one argument at most, which is too
// few for a blow.
namespace sv {
class Object;
}

namespace game {

class DamageReceiver {
 public:
  virtual ~DamageReceiver() = default;
  // `attacker` is the object that struck; `kind` is 0 for the lion's blows.
  virtual void DangerTakesDamage(sv::Object& attacker, float damage, int kind) = 0;
};

// The receiver among the object's components, or null.
DamageReceiver* FindDamageReceiver(const sv::Object& target);

}  // namespace game
