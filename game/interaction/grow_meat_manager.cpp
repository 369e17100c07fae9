/*
 * Feeds the grow-meat place while the lion stands in it and shows its stored pieces. Entering
 * starts the giving of meat through the PlayerSecondSensor and leaving stops it. The shown pieces
 * are the first `meatIndex` entries of `meats`, so that one number is both the count and the index
 * of the next piece to show.
 */
#include "game/interaction/grow_meat_manager.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/core/ui_helpers.h"
#include "game/interaction/player_second_sensor.h"

namespace game {

void GrowMeatManager::Describe(sv::TypeBuilder<GrowMeatManager>& t, const Twin&) {
  SV_FIELDS(t, playerSecondSensor, powerPlace, meats, meatIndex);
  SV_OPS(t, ActivateMeat, DisableMeat, SetMeatsOnLoad);
}

void GrowMeatManager::Awake() {
  if (!playerSecondSensor) playerSecondSensor = scene().FindObjectOfType<PlayerSecondSensor>();
}

namespace {
// The lion's interaction sensor, not its attack range.
bool IsLionSensor(const sv::Collider& c) {
  // The tag alone is not enough, since the attack range carries it too; the object's name must
  // also contain "Player".
  return c.CompareTag("PlayerAttacker") && c.gameObject().name.find("Player") != std::string::npos;
}
}  // namespace

void GrowMeatManager::OnTriggerEnter(sv::Collider& other) {
  if (!IsLionSensor(other)) return;
  if (PlayerSecondSensor* s = playerSecondSensor.get()) s->GiveMeatForGrowMeat(powerPlace);
}

void GrowMeatManager::OnTriggerExit(sv::Collider& other) {
  if (!IsLionSensor(other)) return;
  if (PlayerSecondSensor* s = playerSecondSensor.get()) s->StopGivingMeat();
}

void GrowMeatManager::ActivateMeat() {
  if (meatIndex < 0 || static_cast<size_t>(meatIndex) >= meats.size()) return;
  if (WorldOf(*this) == World::Croc && meatIndex >= kCrocMeatPlaceHolds) return;
  ShowAt(meats, static_cast<size_t>(meatIndex), true);
  meatIndex += 1;
}

void GrowMeatManager::DisableMeat() {
  if (meatIndex <= 0) return;
  // Pulls a count beyond the list back to its end first: with 5 pieces and a `meatIndex` of 9, it
  // becomes 5, then 4, and the last piece is hidden.
  meatIndex = std::min(meatIndex, static_cast<int>(meats.size()));
  meatIndex -= 1;
  ShowAt(meats, static_cast<size_t>(meatIndex), false);
}

// Adds to the pieces already shown instead of replacing them, so it suits a place that still shows
// none.
void GrowMeatManager::SetMeatsOnLoad(int meatAmount) {
  for (int i = 0; i < meatAmount; ++i) ActivateMeat();
}

void GrowMeatManager::ShowAmount(int amount) {
  const int shown = std::clamp(amount, 0, static_cast<int>(meats.size()));
  while (meatIndex < shown) ActivateMeat();
  while (meatIndex > shown) DisableMeat();
}

}  // namespace game
