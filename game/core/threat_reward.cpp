/*
 * Splits a kill's reward in two stateless steps: Schedule arms the owner's named call, and the
 * owner must then call Pay itself.
 */
#include "game/core/threat_reward.h"

#include "engine/core/component.h"
#include "game/core/avatar.h"
#include "game/core/interaction_hub.h"

namespace game {

void ThreatReward::Schedule(sv::Component& owner) { owner.Invoke(kTimedCall, kDelay); }

void ThreatReward::Pay(InteractionHub* collector, Avatar* player, int amount,
                       sv::Ref<sv::Object> from) {
  if (collector) collector->CollectPower(amount, std::move(from));
  if (player) player->IncreaseHealth();
}

}  // namespace game
