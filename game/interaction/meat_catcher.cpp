/*
 * Keeps the stock of the grow-meat place. Awake restores the saved count; after that a caught
 * piece raises it and ReduceGrowMeat lowers it, and both changes go through ShowAndSave, which
 * brings the label, the shown pieces and the store into line with the count.
 */
#include "game/interaction/meat_catcher.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/ui/text.h"
#include "game/core/keys.h"
#include "game/core/store_access.h"
#include "game/core/ui_helpers.h"
#include "game/interaction/grow_meat_manager.h"

namespace game {

void MeatCatcher::Describe(sv::TypeBuilder<MeatCatcher>& t, const Twin& twin) {
  t.Field("GrowMeatManager", &MeatCatcher::growMeatManager);
  // In the crocodile world the same member can be filled under either of two field names.
  if (twin.world == World::Croc) t.Field("growMeatAmountCroc", &MeatCatcher::growMeatAmount);
  SV_FIELDS(t, growMeatAmount, growMeatText, thereIsMeat);
  SV_OPS(t, ReduceGrowMeat);
}

void MeatCatcher::Awake() {
  sv::KeyValueStore& store = Store(*this);
  const std::string key = Key(*this, keys::GrowMeatAmount);
  // With nothing saved yet, the label and the shown pieces are left as they are.
  if (!store.HasKey(key)) {
    thereIsMeat = false;
    return;
  }
  // A damaged count below zero holds nothing.
  growMeatAmount = std::max(store.GetInt(key), 0);
  SetLabel(growMeatText, std::to_string(growMeatAmount));
  if (GrowMeatManager* place = growMeatManager.get()) place->SetMeatsOnLoad(growMeatAmount);
  thereIsMeat = growMeatAmount > 0;
}

void MeatCatcher::OnTriggerEnter(sv::Collider& other) {
  if (!other.CompareTag("Meat")) return;
  // Switched off before the limit is checked, so with 36 pieces stored in the crocodile world a
  // 37th still disappears but is not counted.
  other.gameObject().SetActive(false);
  // The crocodile world's place holds a fixed number; a piece beyond it is lost.
  if (WorldOf(*this) == World::Croc && growMeatAmount >= kCrocMeatPlaceHolds) return;
  growMeatAmount += 1;
  thereIsMeat = true;
  ShowAndSave();
}

void MeatCatcher::ReduceGrowMeat() {
  if (growMeatAmount <= 0) {
    thereIsMeat = false;
    return;
  }
  growMeatAmount -= 1;
  // Taking the last piece clears the flag at once, so the cubs need not try an empty place first.
  thereIsMeat = growMeatAmount > 0;
  ShowAndSave();
}

void MeatCatcher::ShowAndSave() {
  SetLabel(growMeatText, std::to_string(growMeatAmount));
  if (GrowMeatManager* place = growMeatManager.get()) place->ShowAmount(growMeatAmount);
  sv::KeyValueStore& store = Store(*this);
  store.SetInt(Key(*this, keys::GrowMeatAmount), growMeatAmount);
  store.Save();
}

}  // namespace game
