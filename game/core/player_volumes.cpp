/*
 * Counts several player colliders in one volume as a single presence: Enter is true for the first
 * in, Exit for the last out.
 */
#include "game/core/player_volumes.h"

#include <algorithm>

#include "engine/physics/collider.h"

namespace game {

void PlayerVolumes::ForgetSwitchedOff() {
  std::erase_if(inside_,
                [](const sv::Ref<sv::Collider>& c) { return !c || !c->isActiveAndEnabled(); });
}

bool PlayerVolumes::Enter(sv::Collider& other) {
  if (!other.CompareTag("PlayerAttacker")) return false;
  ForgetSwitchedOff();
  for (const auto& c : inside_) {
    if (c.get() == &other) {
      // A collider entering while still listed starts the list over, so it counts as a first
      // entry.
      inside_.clear();
      break;
    }
  }
  inside_.emplace_back(&other);
  return inside_.size() == 1;
}

bool PlayerVolumes::Exit(sv::Collider& other) {
  if (!other.CompareTag("PlayerAttacker")) return false;
  // Taken before removal, so an exit from an already empty list gives false.
  const size_t before = inside_.size();
  std::erase_if(inside_, [&](const sv::Ref<sv::Collider>& c) { return c.get() == &other; });
  ForgetSwitchedOff();
  return before > 0 && inside_.empty();
}

}  // namespace game
