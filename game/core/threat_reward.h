#pragma once
// The reward for a threat the lion has killed: a second after the kill the
// threat's power flies from its body to the lion and the lion is healed
// once. The threat's sensor schedules its own "CollectPowerWithDelay" and
// pays from there.
#include "engine/core/handle.h"

namespace sv {
class Component;
class Object;
}  // namespace sv

namespace game {

class Avatar;
class InteractionHub;

struct ThreatReward {
  static constexpr float kDelay = 1.f;
  static constexpr const char* kTimedCall = "CollectPowerWithDelay";

  // Asks for the owner's CollectPowerWithDelay a second from now.
  static void Schedule(sv::Component& owner);
  // `amount` power from `from` through the collector, then the heal; each
  // part is skipped when its receiver is missing.
  static void Pay(InteractionHub* collector, Avatar* player, int amount, sv::Ref<sv::Object> from);
};

}  // namespace game
