/*
 * Swaps the preview for the built grow-meat place when unlocked, showing the effect, the manager
 * and the real model before it switches its own object off.
 */
#include "game/interaction/meat_place_manager.h"

#include "game/core/ui_helpers.h"

namespace game {

void MeatPlaceManager::Describe(sv::TypeBuilder<MeatPlaceManager>& t) {
  SV_FIELDS(t, unlockParticle, realModel, transModel, growMeatManager);
  SV_OPS(t, MeetPlaceGetsUnlocked);
}

void MeatPlaceManager::MeetPlaceGetsUnlocked() {
  Show(unlockParticle, true);
  Show(growMeatManager, true);
  Show(realModel, true);
  Show(transModel, false);
  gameObject().SetActive(false);
}

}  // namespace game
